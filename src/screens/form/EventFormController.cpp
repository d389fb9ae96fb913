/*
 * Holds the draft of one event, from the constructor that fills it out of the mode to save(),
 * which builds an Event from it for the store. The date is kept twice: the text as typed, and
 * m_date, which stays at the last valid date while the text is not one. Pictures from a file or a
 * website both end in setPicture(), which also hands the bytes to EventIconProvider as the draft
 * picture. Website fetches answer later through signals and are numbered, so finishFetch() can
 * drop an outdated answer.
 */
#include "EventFormController.h"

#include "AppContext.h"
#include "Clock.h"
#include "EventFile.h"
#include "EventIconProvider.h"
#include "EventStore.h"
#include "IconFinder.h"
#include "PanelDialogs.h"
#include "PictureData.h"
#include "ShortDateField.h"
#include "Strings.h"

#include <QImageReader>
#include <QUrl>

namespace {

// Pictures are stored at most this many pixels a side.
constexpr int kPictureSide = 128;
// The panel comes back this long after the file dialog closes.
constexpr int kReopenAfterDialogMs = 200;

bool isNameSpace(QChar c)
{
    // A tab is a control character to Unicode, not a space separator, so it needs its own test.
    // Line breaks match neither test, which is why trimmedName() keeps them.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

FormMode currentMode(const EventStore* store)
{
    if (store && store->screen().kind() == Screen::Kind::form) {
        return store->screen().formMode();
    }
    // Also covers a null store and a screen that is not a form: the controller then starts as a
    // new date event.
    return FormMode::makeNew(EventType::date);
}

template<typename Enum> QStringList namesOf()
{
    QStringList names;
    // The names come in the order of EnumCases::all, while the setters cast a number straight to
    // the enum. A position in this list fits a setter only while that order matches the enum
    // values.
    for (Enum value : EnumCases<Enum>::all) {
        names.append(displayName(value));
    }
    return names;
}

QString imageFilter()
{
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        patterns.append(QStringLiteral("*.") + QString::fromLatin1(format));
    }
    // The installed image plugins decide what Qt lists, so SVG is added when they leave it out.
    if (!patterns.contains(QStringLiteral("*.svg"))) {
        patterns.append(QStringLiteral("*.svg"));
    }
    return Strings::text("images") + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

} // namespace

EventFormController::EventFormController(QObject* parent)
    : EventFormController(AppContext::store(), currentMode(AppContext::store()), {}, parent)
{
}

EventFormController::EventFormController(EventStore* store, const FormMode& mode,
                                         IconFinderFactory finders, QObject* parent)
    : QObject(parent), m_store(store), m_mode(mode), m_finders(std::move(finders))
{
    // Calling an empty std::function throws, so fetchFavicon() relies on a factory being set here.
    if (!m_finders) {
        m_finders = [](QObject* owner) { return createIconFinder(owner); };
    }
    // The starting date of a new event; edit mode replaces it below.
    m_date = Clock::now();
    if (isEdit()) {
        const Event& event = m_mode.event();
        m_name = event.name;
        m_date = event.date;
        m_unit = event.unit;
        m_repeatRule = event.repeatRule;
        m_reminder = event.reminder;
        m_icon = event.icon;
        m_iconImageData = event.iconImageData;
    }
    m_dateText = ShortDateField::text(m_date.toMSecsSinceEpoch());
    // Runs for a new event too: the empty optional then takes the place of a draft picture set
    // earlier.
    EventIconProvider::setDraftPicture(m_iconImageData);
}

EventFormController::~EventFormController()
{
    // The draft picture is held outside this object, so it has to be cleared when the form goes.
    EventIconProvider::setDraftPicture(std::nullopt);
}

QString EventFormController::trimmedName(const QString& name)
{
    qsizetype begin = 0;
    qsizetype end = name.size();
    // The bounds test comes first so that at() stays inside the string. A name of blanks only ends
    // with begin equal to end and gives an empty result, which isValid() refuses.
    while (begin < end && isNameSpace(name.at(begin))) {
        ++begin;
    }
    while (end > begin && isNameSpace(name.at(end - 1))) {
        --end;
    }
    return name.mid(begin, end - begin);
}

QString EventFormController::title() const
{
    return Strings::text(isEdit() ? "edit_date" : "new_date");
}

void EventFormController::setName(const QString& name)
{
    if (m_name != name) {
        // Read before the name changes, so that canSaveChanged is sent only when the answer flips.
        // With a valid date, going from empty to "A" sends both signals, and from "A" to "Ab" only
        // nameChanged.
        const bool could = canSave();
        m_name = name;
        emit nameChanged();
        if (canSave() != could) {
            emit canSaveChanged();
        }
    }
}

int EventFormController::nameLengthLimit()
{
    // A name takes at least a byte a character in the file.
    return int(EventFile::kMaxBytes);
}

QString EventFormController::dateError() const
{
    if (m_dateTextValid) {
        return {};
    }
    // m_date still holds the last valid date here, so the hint shows that date in both accepted
    // forms.
    return Strings::format("not_a_date_hint",
                           {ShortDateField::text(m_date.toMSecsSinceEpoch()),
                            ShortDateField::isoText(m_date.toMSecsSinceEpoch())});
}

void EventFormController::setUnit(int unit)
{
    // The range is checked before the cast, so a number such as -1 is ignored and never becomes an
    // enum value.
    if (unit >= 0 && unit < int(EnumCases<EventUnit>::all.size()) && EventUnit(unit) != m_unit) {
        m_unit = EventUnit(unit);
        emit unitChanged();
    }
}

void EventFormController::setRepeatRule(int rule)
{
    if (rule >= 0 && rule < int(EnumCases<EventRepeat>::all.size()) &&
        EventRepeat(rule) != m_repeatRule) {
        m_repeatRule = EventRepeat(rule);
        emit repeatRuleChanged();
    }
}

void EventFormController::setReminder(int reminder)
{
    if (reminder >= 0 && reminder < int(EnumCases<EventReminder>::all.size()) &&
        EventReminder(reminder) != m_reminder) {
        m_reminder = EventReminder(reminder);
        emit reminderChanged();
    }
}

QStringList EventFormController::unitNames() const
{
    return namesOf<EventUnit>();
}

QStringList EventFormController::repeatNames() const
{
    return namesOf<EventRepeat>();
}

QStringList EventFormController::reminderNames() const
{
    return namesOf<EventReminder>();
}

void EventFormController::setIcon(const QString& icon)
{
    std::optional<QString> value;
    // An empty text is stored as no icon at all, so the comparison below and the saved event see
    // one form of "none".
    if (!icon.isEmpty()) {
        value = icon;
    }
    if (value != m_icon) {
        m_icon = value;
        emit iconChanged();
    }
}

QString EventFormController::imageKey() const
{
    if (!m_iconImageData) {
        return {};
    }
    return EventIconProvider::draftKey(*m_iconImageData);
}

void EventFormController::setShowingURLInput(bool showing)
{
    if (m_showingURLInput != showing) {
        m_showingURLInput = showing;
        emit showingURLInputChanged();
    }
}

void EventFormController::setFaviconURLString(const QString& text)
{
    if (m_faviconURLString != text) {
        m_faviconURLString = text;
        emit faviconURLStringChanged();
    }
}

bool EventFormController::canFetchFavicon() const
{
    return !trimmedName(m_faviconURLString).isEmpty();
}

void EventFormController::setDateText(const QString& text)
{
    if (text == m_dateText) {
        return;
    }
    const bool could = canSave();
    m_dateText = text;
    // Parsing starts from the current m_date, which supplies the time of day. When it fails,
    // m_date stays as it was for dateError() and stepDate().
    const auto parsed = ShortDateField::parse(text, m_date.toMSecsSinceEpoch());
    m_dateTextValid = parsed.has_value();
    if (parsed) {
        m_date = QDateTime::fromMSecsSinceEpoch(*parsed, Qt::UTC);
    }
    // Sent even when the text is not a date, because the text, its validity and the error all
    // notify through this signal.
    emit dateChanged();
    if (canSave() != could) {
        emit canSaveChanged();
    }
}

void EventFormController::finishDateText()
{
    // A text that is not a date stays as typed, so the person can correct it.
    if (!m_dateTextValid) {
        return;
    }
    const QString canonical = ShortDateField::text(m_date.toMSecsSinceEpoch());
    if (canonical != m_dateText) {
        m_dateText = canonical;
        emit dateChanged();
    }
}

int EventFormController::stepDate(int cursor, int delta)
{
    const auto stepped =
        ShortDateField::step(m_dateText, cursor, m_date.toMSecsSinceEpoch(), delta);
    if (!stepped) {
        return -1;
    }
    const bool could = canSave();
    m_date = QDateTime::fromMSecsSinceEpoch(stepped->msecs, Qt::UTC);
    m_dateText = stepped->text;
    // A successful step replaces the text as well, so an earlier invalid mark no longer applies.
    m_dateTextValid = true;
    emit dateChanged();
    if (canSave() != could) {
        emit canSaveChanged();
    }
    return stepped->cursor;
}

Event EventFormController::savedEvent() const
{
    Event event;
    if (isEdit()) {
        // Identity, kind, creation time and position stay those of the event.
        event = m_mode.event();
    } else {
        // Each call makes a new id and creation time, which is why a retry in save() puts back
        // those of m_added.
        event.id = QUuid::createUuid();
        event.type = m_mode.type();
        event.createdAt = Clock::now();
        event.manualSortOrder = 0;
    }
    event.name = trimmedName(m_name);
    event.date = m_date;
    event.unit = m_unit;
    event.repeatRule = m_repeatRule;
    event.reminder = m_reminder;
    event.icon = m_icon;
    event.iconImageData = m_iconImageData;
    return event;
}

bool EventFormController::save()
{
    if (!m_store || !canSave()) {
        return false;
    }
    bool saved = false;
    if (isEdit()) {
        // Any outcome other than failed counts as saved and closes the form.
        saved = m_store->saveEdit(m_mode.event(), savedEvent()) != EventStore::EditOutcome::failed;
    } else if (m_added) {
        // The first try added the event but could not write it: the next
        // tries write that same event, never a second one.
        Event event = savedEvent();
        // Only the identity, creation time and position come from the first try; the rest is the
        // current draft, so changes made between tries are saved too.
        event.id = m_added->id;
        event.createdAt = m_added->createdAt;
        event.manualSortOrder = m_added->manualSortOrder;
        saved = m_store->update(event);
    } else {
        const Event event = savedEvent();
        saved = m_store->add(event);
        if (!saved) {
            // Relies on a failed add() leaving the new event at the end of the list. The store's
            // own entry is kept, so a retry carries the position the list holds for it.
            m_added = m_store->events().constLast();
        }
    }
    // A failed save keeps the form open: the store's problem line says why,
    // and the person can try again.
    if (saved) {
        m_store->navigateToRoot();
    }
    return saved;
}

void EventFormController::deleteEvent()
{
    if (m_store && isEdit()) {
        // Names the event as the form was opened with it; unsaved changes in the draft play no
        // part.
        m_store->deleteEvent(m_mode.event());
        m_store->navigateToRoot();
    }
}

void EventFormController::back()
{
    if (m_store) {
        m_store->navigateBack();
    }
}

void EventFormController::toggleURLInput()
{
    setShowingURLInput(!m_showingURLInput);
}

void EventFormController::removeImage()
{
    if (m_iconImageData) {
        m_iconImageData.reset();
        EventIconProvider::setDraftPicture(std::nullopt);
        emit imageChanged();
    }
}

void EventFormController::setPicture(const QByteArray& bytes)
{
    m_iconImageData = bytes;
    EventIconProvider::setDraftPicture(bytes);
    emit imageChanged();
    // A picture takes the place of the text icon, so the draft does not keep the old one beside
    // it.
    setIcon(QString());
}

void EventFormController::pickImageFromFile()
{
    PanelDialogs::Request request;
    request.kind = PanelDialogs::Kind::OpenFile;
    request.title = Strings::text("choose_image");
    request.nameFilter = imageFilter();
    request.hidePanel = true;
    request.reopenDelayMs = kReopenAfterDialogMs;
    // The path arrives in a later call, so nothing may be expected of the draft when this method
    // returns.
    PanelDialogs::open(request, this, [this](const QString& path) { takePictureFile(path); });
}

void EventFormController::takePictureFile(const QString& path)
{
    // Without a path there is nothing to judge: the picture and an earlier error both stay.
    if (path.isEmpty()) {
        return;
    }
    const PictureData::PickedIcon picked = PictureData::pickIcon(path);
    // Set before the early returns, so a file that decodes clears the error left by the one
    // before.
    setPictureError(picked.decoded ? QString() : Strings::text("not_a_picture"));
    if (!picked.decoded) {
        return;
    }
    if (picked.png.isEmpty()) {
        // Drawn but not encoded: the picture and the text icon both go.
        removeImage();
        setIcon(QString());
        return;
    }
    setPicture(picked.png);
}

void EventFormController::fetchFavicon()
{
    QString address = m_faviconURLString.trimmed();
    // Without a scheme QUrl would read a bare host name as a path, and the empty host would be
    // refused below.
    if (!address.startsWith(QLatin1String("http://")) &&
        !address.startsWith(QLatin1String("https://"))) {
        address.prepend(QLatin1String("https://"));
    }
    const QUrl url(address, QUrl::StrictMode);
    // A refused address returns before the fetch number changes, so a fetch already running goes
    // on and may still deliver.
    if (!url.isValid() || url.host().isEmpty()) {
        setFaviconError(Strings::text("favicon_invalid_url"));
        return;
    }
    setFaviconError(QString());
    setFetching(true);

    // A newer fetch replaces the one still running: its finder goes, so its
    // late answer can never overwrite the newer one's.
    if (m_finder) {
        // deleteLater() acts only once control is back in the event loop, so the signals are cut
        // first.
        m_finder->disconnect(this);
        m_finder->deleteLater();
    }
    // The handlers below capture this number. If fetch 2 starts while 1 is running, an answer
    // carrying 1 no longer equals m_fetch and is dropped.
    const quint64 fetch = ++m_fetch;
    m_finder = m_finders(this);
    if (!m_finder) {
        // Goes through the usual ending, so the error appears and the busy state is taken back.
        finishFetch(fetch, std::nullopt);
        return;
    }
    connect(m_finder, &IconFinder::found, this,
            [this, fetch](const QByteArray& bytes) { finishFetch(fetch, bytes); });
    connect(m_finder, &IconFinder::failed, this,
            [this, fetch] { finishFetch(fetch, std::nullopt); });
    // Started only after both signals are connected, so even an answer given during the call is
    // received.
    m_finder->find(url);
}

void EventFormController::finishFetch(quint64 fetch, const std::optional<QByteArray>& bytes)
{
    // Must come before everything else: an outdated answer would otherwise also end the busy state
    // of the newer fetch.
    if (fetch != m_fetch) {
        return;
    }
    // No bytes, empty bytes and a resize that yields nothing all give an empty picture, and so the
    // same error.
    const QByteArray picture = bytes && !bytes->isEmpty()
                                   ? PictureData::resizeImageData(*bytes, kPictureSide)
                                   : QByteArray();
    if (picture.isEmpty()) {
        setFaviconError(Strings::text("favicon_not_found"));
    } else {
        setPicture(picture);
        // Only success clears the address and closes the input; after a failure both stay, so the
        // address can be corrected.
        setFaviconURLString(QString());
        setShowingURLInput(false);
    }
    setFetching(false);
}

void EventFormController::setFetching(bool fetching)
{
    if (m_fetchingFavicon != fetching) {
        m_fetchingFavicon = fetching;
        emit isFetchingFaviconChanged();
    }
}

void EventFormController::setFaviconError(const QString& error)
{
    if (m_faviconError != error) {
        m_faviconError = error;
        emit faviconErrorChanged();
    }
}

void EventFormController::setPictureError(const QString& error)
{
    // Two unusable files in a row give the same text, so the second sends no signal.
    if (m_pictureError != error) {
        m_pictureError = error;
        emit pictureErrorChanged();
    }
}
