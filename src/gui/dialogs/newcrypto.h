#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class Tfnewcrypto;
}

// Asks for the name and the short name of a new cryptocurrency; "Add" closes it with 6, "Cancel" with 2.
class Tfnewcrypto final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Tfnewcrypto)
public:
    explicit Tfnewcrypto(QWidget* parent = nullptr);
    ~Tfnewcrypto() override;

    // The texts as typed.
    QString cryptoName() const;
    QString cryptoShort() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void text_crypto_nameChange();

    std::unique_ptr<Ui::Tfnewcrypto> ui;
};
