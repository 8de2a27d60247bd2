#pragma once

#include "engine/movemententry.h"
#include "storage/wallets.h"

#include <QDialog>
#include <QList>

#include <optional>

class QComboBox;
class QDateTimeEdit;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class TBook;

// What the buy, transfer and sell dialogs share: showing (now in the picker, the wallet lists
// filled, the edited movement loaded, the focus where typing starts, drawn), the key filter of
// the amount fields, a click in the date field selecting the section it lands on, the wallet
// lists, the line that says why "Save" is disabled, the balance of the wallet coins leave,
// "Save" (the core builds and checks the movement; taking out more than the wallet holds at
// that moment is confirmed first; the book stores it, replays and announces it, and the dialog
// closes with kModalSave; Enter presses it) and "Cancel" (Escape and the close box too:
// kModalCancel, nothing stored).
class TMovementDialog : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TMovementDialog)
public:
    // 0 for a new movement; the id of a stored one, set before showing, to edit it.
    int editMoveId = 0;

    void reject() override;

protected:
    TMovementDialog(TBook& book, QWidget* parent);
    ~TMovementDialog() override;

    struct TControls {
        QDateTimeEdit* picker = nullptr;
        QList<QComboBox*> walletLists;  // each lists every wallet, index-aligned with `wallets`
        QList<QWidget*> amountFields;   // take only the keys that amounts are typed with
        QWidget* firstAmount = nullptr; // the focus at the start once the first wallet is chosen
        QPushButton* btnOk = nullptr;
        QPushButton* btnCancel = nullptr;
        QLabel* saveHint = nullptr; // why "Save" is disabled, or that coins are missing
        // The balance of the first list's wallet at the picker's moment; none for a purchase,
        // which takes nothing out.
        QLabel* balance = nullptr;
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
    // The end of every recalc: enables "Save", says why it is disabled, shows the balance.
    void showEntry(const TMovementEntry& checked);
    // Stores what "Save" accepted: the movement, and with it the purchase of a swap's coins
    // received, both or neither.
    void storeEntry(const TMovementEntry& checked);

    // The wallet chosen in a list; nullptr when none is.
    const TWallet* selectedWallet(const QComboBox* list) const;
    // Its key; none when no wallet is chosen.
    std::optional<QString> selectedKey(const QComboBox* list) const;
    // The position of the first wallet with exactly this key; -1 when none has it.
    int walletIndex(const QString& pk) const;
    // The symbol of the wallet's coin; empty when the coin's row is missing.
    QString coinSymbol(const TWallet& wallet) const;

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    TBook& book_;
    TWalletList wallets;

private:
    void FormShow();
    void fillWallets();
    // The amount fields' key press (editCefiImportKeyPress, dt_dateTimeKeyPress and
    // editCryptoKeyPress of the three dialogs). True when the key is to be discarded.
    bool amountKeyPress(const QKeyEvent* event);
    void btnOkClick();
    void btnCancelClick();
    // Coins the wallet holds at the moment (a day count), the edited movement left out.
    double heldAt(const QString& pk, double dayCount);
    // True when the movement takes out no more than its origin holds then, or the user
    // confirmed that it may.
    bool confirmCoinsLeaving(const TMovement& movement);

    TControls controls_;
    QLineEdit* pickerText_ = nullptr; // the text of the date field
    struct THeld {
        QString pk;
        double dayCount = 0;
        double coins = 0;
    };
    std::optional<THeld> held_; // the last balance read
};

// Opens the dialog of the stored movement's type (buy, transfer, sell, income, swap or payment)
// to edit it, modally,
// and returns its result: kModalSave when it was closed with "Save", kModalCancel otherwise.
// A movement of another type code, or an id without a stored movement, opens nothing and
// gives 0. Throws TDatabaseError when the movement cannot be read.
int editMovementDialog(TBook& book, QWidget* parent, int moveId);
