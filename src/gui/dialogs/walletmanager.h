#pragma once

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class Tfwalletmanager;
}
class QAbstractButton;
class TBook;
struct TBookChange;

// Lists every wallet and adds, edits and removes them through the book. The main window
// creates it once and shows it modally at every use, so the selected key is remembered between
// showings. While it is shown, the list follows what the book announces.
class Tfwalletmanager final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Tfwalletmanager)
public:
    explicit Tfwalletmanager(TBook& book, QWidget* parent = nullptr);
    ~Tfwalletmanager() override;

    void FillWalletGrid();
    // The key of the row last selected; empty at first and after a removal.
    const QString& selectedPk() const { return selectedPk_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void bookChanged(const TBookChange& change);
    void walletlistSelectCell(int row, int column);
    void btnAddWalletClick(const QAbstractButton* sender);
    void btn_deletewalletClick();

    TBook& book_;
    std::unique_ptr<Ui::Tfwalletmanager> ui;
    QString selectedPk_;
};
