#pragma once

#include <QToolButton>

// The program's flat, coloured button: one surface colour that follows the pointer, a
// caption at one of nine places and a picture at one of nine places.
class TMetroButton : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(TMetroTextAlign MetroTextAlign READ MetroTextAlign WRITE setMetroTextAlign)
    Q_PROPERTY(TMetroGlyphAlign MetroGlyphAlign READ MetroGlyphAlign WRITE setMetroGlyphAlign)
    Q_PROPERTY(int MetroColorNormal READ MetroColorNormal WRITE setMetroColorNormal)
    Q_PROPERTY(int MetroColorOver READ MetroColorOver WRITE setMetroColorOver)
    Q_PROPERTY(int MetroColorDown READ MetroColorDown WRITE setMetroColorDown)
    Q_PROPERTY(int MetroColorDisabled READ MetroColorDisabled WRITE setMetroColorDisabled)
    Q_PROPERTY(bool Selected READ Selected WRITE setSelected)
    Q_PROPERTY(int LeftTextAnchor READ LeftTextAnchor WRITE setLeftTextAnchor)

public:
    enum TMetroTextAlign {
        mtaTopLeft,
        mtaTopMiddle,
        mtaTopRight,
        mtaMiddleLeft,
        mtaMiddleMiddle,
        mtaMiddleRight,
        mtaBottomLeft,
        mtaBottomMiddle,
        mtaBottomRight
    };
    Q_ENUM(TMetroTextAlign)
    enum TMetroGlyphAlign {
        mgaTopLeft,
        mgaTopMiddle,
        mgaTopRight,
        mgaMiddleLeft,
        mgaMiddleMiddle,
        mgaMiddleRight,
        mgaBottomLeft,
        mgaBottomMiddle,
        mgaBottomRight
    };
    Q_ENUM(TMetroGlyphAlign)

    explicit TMetroButton(QWidget* parent = nullptr);

    TMetroTextAlign MetroTextAlign() const { return textAlign_; }
    void setMetroTextAlign(TMetroTextAlign value);
    TMetroGlyphAlign MetroGlyphAlign() const { return glyphAlign_; }
    void setMetroGlyphAlign(TMetroGlyphAlign value);
    // Colours are the toolkit's numbers: red in the low byte, blue in the high byte. Setting
    // one does not repaint; it shows at the next repaint.
    int MetroColorNormal() const { return colorNormal_; }
    void setMetroColorNormal(int value) { colorNormal_ = value; }
    int MetroColorOver() const { return colorOver_; }
    void setMetroColorOver(int value) { colorOver_ = value; }
    int MetroColorDown() const { return colorDown_; }
    void setMetroColorDown(int value) { colorDown_ = value; }
    int MetroColorDisabled() const { return colorDisabled_; }
    void setMetroColorDisabled(int value) { colorDisabled_ = value; }
    bool Selected() const { return selected_; }
    void setSelected(bool value);
    int LeftTextAnchor() const { return leftTextAnchor_; }
    void setLeftTextAnchor(int value);

    // 0 pointer away, 1 pointer over, 2 pressed.
    int mouseState() const { return mouseState_; }

    // The colour number the surface is painted in now: disabled first, then Selected, then
    // the pointer state.
    int surfaceColor() const;
    // Top-left corner of the caption's text cell (font height tall), from MetroTextAlign with
    // a 5-pixel margin; LeftTextAnchor of 1 or more fixes x.
    QPoint captionOrigin() const;
    // Top-left corner and size of the picture (the button's icon at its icon size), placed by
    // MetroGlyphAlign without margin. An empty size when the button has no picture.
    QPoint glyphOrigin() const;
    QSize glyphSize() const;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    TMetroTextAlign textAlign_ = mtaMiddleMiddle;
    TMetroGlyphAlign glyphAlign_ = mgaTopLeft;
    int colorNormal_ = 15916957;
    int colorOver_ = 13037957;
    int colorDown_ = 15188549;
    int colorDisabled_ = 8421504;
    bool selected_ = false;
    int leftTextAnchor_ = 0;
    int mouseState_ = 0;
    // Times a modal window blocked this button's window: the toolkit then reports no leaving.
    int blocked_ = 0;
};
