#pragma once

#include "storage/cryptos.h"

#include <QDialog>

#include <memory>

class QTableWidgetItem;
class TBook;
struct TBookChange;

namespace Ui {
class Tfcryptomanager;
}

// The catalog of cryptocurrencies, in name order, with a button that adds one and a box per
// coin that turns its market prices on or off, both through the book. The main window creates
// it once and shows it modally at every use; each showing refills the grid, and while it is
// shown the grid follows what the book announces.
class Tfcryptomanager final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Tfcryptomanager)
public:
    explicit Tfcryptomanager(TBook& book, QWidget* parent = nullptr);
    ~Tfcryptomanager() override;

    void ApplyColors();
    void FillCryptoGrid();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void bookChanged(const TBookChange& change);
    void fillRows(const TCryptoList& cryptos);
    // "Add Crypto" (MetroButton3 of the design).
    void addCryptoClick();
    void pricesItemChanged(const QTableWidgetItem* item);

    TBook& book_;
    std::unique_ptr<Ui::Tfcryptomanager> ui;
};
