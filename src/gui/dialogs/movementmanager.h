#pragma once

#include <QDialog>

#include <memory>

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
    explicit TfMovementsManager(QWidget* parent = nullptr);
    ~TfMovementsManager() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();

    std::unique_ptr<Ui::TfMovementsManager> ui;
};
