#pragma once

#include <functional>
#include <QObject>
#include <QRectF>
#include <QSizeF>

// The panel's content size and the rules that change it: limits taken from
// the screen's visible frame, and height requests from the views that grow at
// once when asked to, and otherwise land on the next event-loop turn (after
// the current layout pass). Only this class sets the content size.
class PopoverSizer : public QObject
{
    Q_OBJECT

public:
    using FrameProvider = std::function<QRectF()>;

    explicit PopoverSizer(QSizeF initialSize, QObject* parent = nullptr);

    // Where the visible frame comes from; without a provider (or with an
    // empty frame) the fallback 1440 x 900 frame is used.
    void setFrameProvider(FrameProvider provider) { m_frameProvider = std::move(provider); }

    [[nodiscard]] static QSizeF clampedSize(QSizeF size, QRectF visibleFrame);
    [[nodiscard]] QRectF mainScreenVisibleFrame() const;
    [[nodiscard]] QSizeF clampedMainPopoverSize(QSizeF size) const;

    [[nodiscard]] QSizeF contentSize() const { return m_contentSize; }
    void setContentSize(QSizeF size);

    void animatePopoverHeight(double height, bool immediate);

signals:
    void contentSizeChanged(QSizeF size);

private:
    QSizeF m_contentSize;
    FrameProvider m_frameProvider;
};
