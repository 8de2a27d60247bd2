#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class Tfcryptomanager;
}

// The catalog of cryptocurrencies, in name order, with a button that adds one. The main
// window creates it once and shows it modally at every use; each showing refills the grid.
class Tfcryptomanager final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Tfcryptomanager)
public:
    explicit Tfcryptomanager(QWidget* parent = nullptr);
    ~Tfcryptomanager() override;

    void ApplyColors();
    void FillCryptoGrid();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void SpeedButton1Click();

    std::unique_ptr<Ui::Tfcryptomanager> ui;
};
