#include "IconLinkExtractor.h"

#include <algorithm>
#include <gumbo.h>
#include <QRegularExpression>
#include <QStringList>

namespace {

QString attribute(const GumboElement& element, const char* name)
{
    const GumboAttribute* found = gumbo_get_attribute(&element.attributes, name);
    return found ? QString::fromUtf8(found->value).trimmed() : QString();
}

// "icon" itself, and Apple's touch icons, which are full-colour icons too; not
// "mask-icon", a one-colour outline meant to be tinted.
bool relHoldsIcon(const QString& rel)
{
    // HTML splits tokens on ASCII white space only.
    static const QRegularExpression asciiSpace(QStringLiteral("[ \\t\\n\\f\\r]+"));
    const QStringList tokens = rel.split(asciiSpace, Qt::SkipEmptyParts);
    return std::any_of(tokens.begin(), tokens.end(), [](const QString& token) {
        const QString lower = token.toLower();
        return lower == u"icon" || lower == u"apple-touch-icon" ||
               lower == u"apple-touch-icon-precomposed";
    });
}

} // namespace

namespace IconLinkExtractor {

QList<QUrl> extract(const QByteArray& html, const QUrl& pageUrl)
{
    GumboOptions options = kGumboDefaultOptions;
    options.max_errors = 0; // we need the tree, not a list of the page's mistakes
    GumboOutput* output = gumbo_parse_with_options(&options, html.constData(), size_t(html.size()));

    QString base;
    bool baseFound = false;
    QStringList hrefs;
    QList<const GumboNode*> pending{output->root};
    while (!pending.isEmpty()) {
        const GumboNode* node = pending.takeLast();
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE)
            continue;
        const GumboElement& element = node->v.element;
        if (element.tag == GUMBO_TAG_BASE && !baseFound &&
            gumbo_get_attribute(&element.attributes, "href")) {
            // The first <base> with an href sets the base for the whole page,
            // links before it included.
            base = attribute(element, "href");
            baseFound = true;
        } else if (element.tag == GUMBO_TAG_LINK && relHoldsIcon(attribute(element, "rel"))) {
            const QString href = attribute(element, "href");
            if (!href.isEmpty())
                hrefs.append(href);
        }
        // Children pushed last-first, so that they are visited in document order.
        for (unsigned int i = element.children.length; i > 0; --i)
            pending.append(static_cast<const GumboNode*>(element.children.data[i - 1]));
    }
    gumbo_destroy_output(&options, output);

    const QUrl baseUrl = baseFound ? pageUrl.resolved(QUrl(base)) : pageUrl;
    QList<QUrl> icons;
    for (const QString& href : std::as_const(hrefs)) {
        const QUrl icon = baseUrl.resolved(QUrl(href));
        if (icon.isValid() && !icons.contains(icon))
            icons.append(icon);
    }
    return icons;
}

} // namespace IconLinkExtractor
