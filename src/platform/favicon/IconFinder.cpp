#include "IconFinder.h"

#include <QTimer>

namespace {

// Finds nothing; stands in until the network finder lands.
class NoIconFinder : public IconFinder
{
public:
    using IconFinder::IconFinder;
    void find(const QUrl&) override { QTimer::singleShot(0, this, &IconFinder::failed); }
};

} // namespace

IconFinder* createIconFinder(QObject* parent)
{
    return new NoIconFinder(parent);
}
