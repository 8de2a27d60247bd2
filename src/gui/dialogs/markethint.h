#pragma once

#include <QObject>
#include <QRect>
#include <QString>

#include <set>
#include <utility>

class QDateTimeEdit;
class QLabel;
class TBook;
class QWidget;

// A line under the amounts of the buy and sell dialogs: the coin's market price at the
// chosen date-time (that day's close; the current price for today) and how far the typed
// price per coin is from it, so that a misplaced zero shows at once. A close that is not
// stored is asked of the book's price service, and the line is updated when it arrives.
class TMarketHint final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TMarketHint)
public:
    // Adds the line to the dialog at `geometry`; it follows the date-time field.
    TMarketHint(TBook& book, QWidget* dialog, QDateTimeEdit* when, const QRect& geometry);

    // The coin's symbol (empty: no coin chosen) and the typed price of one coin (0: none).
    void show(const QString& cryptoShort, double unitPrice);
    QLabel* label() const { return label_; }

private:
    void update();

    TBook& book_;
    QLabel* label_;
    QDateTimeEdit* when_;
    QString cryptoShort_;
    double unitPrice_ = 0;
    std::set<std::pair<QString, int>> asked_; // symbol and day asked for by this dialog
};
