/*
 * Ranks the candidates by the size their sources report, then decodes from the largest down and
 * stops at the first that renders, so smaller ones are not decoded needlessly.
 */
#include "CandidatePicker.h"

#include "PictureData.h"
#include "PictureSource.h"

#include <algorithm>

namespace CandidatePicker {

qsizetype largest(const QList<QByteArray>& candidates, const PictureLimits& limits)
{
    struct Measured
    {
        qsizetype index;
        qint64 pixels;
    };
    QList<Measured> usable;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        const PictureSource source(candidates[i], limits);
        if (source.isUsable())
            usable.append({i, qint64(source.size().width()) * source.size().height()});
    }
    std::stable_sort(usable.begin(), usable.end(),
                     [](const Measured& a, const Measured& b) { return a.pixels > b.pixels; });

    // Headers can lie about what the pixels hold: decode, at the size the
    // form will keep, before answering.
    const QSize side(PictureData::kIconSide, PictureData::kIconSide);
    for (const Measured& candidate : std::as_const(usable)) {
        const PictureSource source(candidates[candidate.index], limits);
        const QSize size = source.size();
        // A picture that fits keeps its size and a larger one shrinks in proportion. For a side of
        // 100, 1000x2 would scale to 100x0, which expandedTo() raises to 100x1.
        const QSize kept = size.boundedTo(side) == size
                               ? size
                               : size.scaled(side, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        if (!source.render(kept).isNull())
            return candidate.index;
    }
    return -1;
}

} // namespace CandidatePicker
