#include "CandidatePicker.h"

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

    for (const Measured& candidate : std::as_const(usable)) {
        if (PictureSource(candidates[candidate.index], limits).decodes())
            return candidate.index;
    }
    return -1;
}

} // namespace CandidatePicker
