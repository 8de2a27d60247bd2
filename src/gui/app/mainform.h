#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class Tmainform;
}

// The window the program lives in: wallets above, the selected wallet's history or lots below.
class Tmainform final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Tmainform)
public:
    // Applies the configured colours, opens "myfile.sql3" in the current directory and
    // creates the controllers. Throws TError when the database cannot be opened.
    explicit Tmainform(QWidget* parent = nullptr);
    ~Tmainform() override;

    void formatColors();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void FormShow();

    std::unique_ptr<Ui::Tmainform> ui;
    int selectedWalletRow = 0;
    int selectedMoveRow = -1;
    bool shown_ = false;
};
