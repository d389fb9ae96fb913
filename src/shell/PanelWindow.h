#pragma once

#include <QQuickWindow>
#include <QRect>

class QQmlEngine;
class QQuickItem;

// The window that hosts the root view. As a popover it is a frameless tool
// window (still visible to assistive technology, unlike a Qt::Popup) that
// closes itself when it loses the focus; as a fallback for desktops without a
// tray it is a small ordinary window titled "Kestrum". closed() is its
// "did close" signal, sent on every hide whatever the cause.
class PanelWindow : public QQuickWindow
{
    Q_OBJECT

public:
    enum class Mode { popover, window };

    explicit PanelWindow(QWindow* parent = nullptr);
    ~PanelWindow() override;

    // Loads the root view; the store must be in AppContext by now.
    [[nodiscard]] bool loadContent();
    [[nodiscard]] QQuickItem* rootView() const { return m_root; }

    void setMode(Mode mode);
    [[nodiscard]] Mode mode() const { return m_mode; }

    // The content size: the window's size. The root view keeps its width of
    // 340 and is centred in it.
    void setContentSize(QSize size);
    // Shows the panel hanging from `anchor` (see PanelPlacement) on the
    // screen that holds it.
    void showBelow(QRect anchor);
    void close();
    // While held (a dialog of the panel is open), losing the focus does not
    // close the popover.
    void setHeldOpen(bool held) { m_heldOpen = held; }

signals:
    void closed();

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layoutRoot();
    void place();

    QQmlEngine* m_engine = nullptr;
    QQuickItem* m_root = nullptr;
    Mode m_mode = Mode::popover;
    QRect m_anchor;
    bool m_hasAnchor = false;
    bool m_heldOpen = false;
};
