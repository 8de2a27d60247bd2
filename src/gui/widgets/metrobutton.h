#pragma once

#include <QToolButton>

// The program's flat, coloured button.
class TMetroButton : public QToolButton {
    Q_OBJECT
public:
    explicit TMetroButton(QWidget* parent = nullptr);
};
