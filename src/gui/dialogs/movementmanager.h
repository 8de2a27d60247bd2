#pragma once

#include <QDialog>

#include <memory>

class TBook;

namespace Ui {
class TfMovementsManager;
}

// The movement chooser: three large buttons, each opening the buy, transfer or sell dialog
// for a new movement. It stays open, so several movements can be entered in a row, until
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
    // The three buttons (SpeedButton1, 2 and 3 of the design).
    void buyClick();
    void transferClick();
    void sellClick();

    TBook& book_;
    std::unique_ptr<Ui::TfMovementsManager> ui;
};
