/*
 * Binds the IconFinder interface to its network implementation, WebIconFinder.
 */
#include "IconFinder.h"

#include "WebIconFinder.h"

IconFinder* createIconFinder(QObject* parent)
{
    return new WebIconFinder(parent);
}
