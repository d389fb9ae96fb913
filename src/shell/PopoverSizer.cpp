/*
 * Holds the panel's size and announces changes to it; height requests are clamped to the screen's
 * frame first, while setContentSize() stores what it is given.
 */
#include "PopoverSizer.h"

#include <algorithm>
#include <cmath>
#include <QTimer>

PopoverSizer::PopoverSizer(QSizeF initialSize, QObject* parent)
    : QObject(parent), m_contentSize(initialSize)
{
}

QSizeF PopoverSizer::clampedSize(QSizeF size, QRectF visibleFrame)
{
    // The lower limits win over a small frame: 350 wide leaves 270, raised to 300. The 1440 x 900
    // fallback allows up to 600 x 780.
    const double maxWidth = std::min(std::max(visibleFrame.width() - 80, 300.0), 600.0);
    const double maxHeight = std::min(std::max(visibleFrame.height() - 120, 200.0), 1000.0);
    const double width = std::min(std::max(size.width(), 300.0), maxWidth);
    const double height = std::min(std::max(size.height(), 200.0), maxHeight);
    return {width, height};
}

QRectF PopoverSizer::mainScreenVisibleFrame() const
{
    const QRectF frame = m_frameProvider ? m_frameProvider() : QRectF();
    return frame.isEmpty() ? QRectF(0, 0, 1440, 900) : frame;
}

QSizeF PopoverSizer::clampedMainPopoverSize(QSizeF size) const
{
    return clampedSize(size, mainScreenVisibleFrame());
}

void PopoverSizer::setContentSize(QSizeF size)
{
    if (m_contentSize != size) {
        m_contentSize = size;
        emit contentSizeChanged(size);
    }
}

void PopoverSizer::animatePopoverHeight(double height, bool immediate)
{
    const double width = m_contentSize.width();
    const double clamped = clampedMainPopoverSize({width, height}).height();
    // Differences of up to one unit are dropped, so rounding in a layout causes no resize.
    if (std::abs(clamped - m_contentSize.height()) <= 1.0) {
        return;
    }
    // Only growth can be immediate; a shrink waits for the event loop even when `immediate` is
    // set.
    if (immediate && clamped > m_contentSize.height()) {
        setContentSize({width, clamped});
        return;
    }
    QTimer::singleShot(0, this, [this, width, clamped] { setContentSize({width, clamped}); });
}
