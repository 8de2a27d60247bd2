#pragma once

#include <QDialog>

#include <memory>

class TBook;

namespace Ui {
class TfMovementsManager;
}

// The movement chooser: five large buttons, each opening the buy, transfer, sell, income or
// payment dialog for a new movement. It stays open, so several movements can be entered in a row, until
// the user closes it. The main window keeps one and shows it again with exec().
class TfMovementsManager final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TfMovementsManager)
public:
    explicit TfMovementsManager(TBook& book, QWidget* parent = nullptr);
    ~TfMovementsManager() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The buttons (SpeedButton1 to 5 of the design).
    void buyClick();
    void transferClick();
    void sellClick();
    void incomeClick();
    void paymentClick();

    TBook& book_;
    std::unique_ptr<Ui::TfMovementsManager> ui;
};
