#pragma once

#include "engine/movemententry.h"
#include "storage/wallets.h"

#include <QDialog>
#include <QList>

#include <optional>

class QComboBox;
class QDateTimeEdit;
class QKeyEvent;
class QPushButton;

// What the buy, transfer and sell dialogs share: showing (now in the picker, the wallet lists
// filled, the edited movement loaded), the key filter of the amount fields, the wallet lists,
// "Save" (the core builds and checks the movement, the dialog stores it and closes with
// kModalSave) and "Cancel" (and the close box: kModalCancel, nothing stored).
class TMovementDialog : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TMovementDialog)
public:
    // 0 for a new movement; the id of a stored one, set before showing, to edit it.
    int editMoveId = 0;

    void reject() override;

protected:
    explicit TMovementDialog(QWidget* parent);
    ~TMovementDialog() override;

    struct TControls {
        QDateTimeEdit* picker = nullptr;
        QList<QComboBox*> walletLists; // each lists every wallet, index-aligned with `wallets`
        QList<QWidget*> amountFields;  // take only the keys that amounts are typed with
        QPushButton* btnOk = nullptr;
        QPushButton* btnCancel = nullptr;
    };
    // Called once by the constructor of the dialog, after its design is set up.
    void setControls(const TControls& controls);

    // Fills `movement` into the controls when it is of the dialog's type; the wallet lists are
    // filled already.
    virtual void loadMovement(const TMovement& movement) = 0;
    // Brings labels and the enabled state of the controls up to date with what is typed.
    virtual void recalc() = 0;
    // What the controls say, built and checked by the core.
    virtual TMovementEntry entry() const = 0;

    // The wallet chosen in a list; nullptr when none is.
    const TWallet* selectedWallet(const QComboBox* list) const;
    // Its key; none when no wallet is chosen.
    std::optional<QString> selectedKey(const QComboBox* list) const;
    // The position of the first wallet with exactly this key; -1 when none has it.
    int walletIndex(const QString& pk) const;
    // The symbol of the wallet's coin; empty when the coin's row is missing.
    static QString coinSymbol(const TWallet& wallet);

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    TWalletList wallets;

private:
    void FormShow();
    void fillWallets();
    // The amount fields' key press (editCefiImportKeyPress, dt_dateTimeKeyPress and
    // editCryptoKeyPress of the three dialogs). True when the key is to be discarded.
    bool amountKeyPress(const QKeyEvent* event);
    void btnOkClick();
    void btnCancelClick();

    TControls controls_;
};

// Opens the dialog of the stored movement's type (buy, transfer or sell) to edit it, modally,
// and returns its result: kModalSave when it was closed with "Save", kModalCancel otherwise.
// A movement of another type code, or an id without a stored movement, opens nothing and
// gives 0. Throws TDatabaseError when the movement cannot be read.
int editMovementDialog(QWidget* parent, int moveId);
