// The reading rules of the event file: defaults for what is missing, the
// whole document refused for anything present but wrong.

#include "EventJson.h"
#include "EventJsonFixtures.h"
#include "EventJsonReading.h"
#include "Iso8601.h"

#include <QTest>

using namespace EventJsonFixtures;

namespace {

// Feeds the event decoder small JSON texts and checks the events or the error message it gives
// back. Most tests are table-driven: a data slot lists documents with the expected outcome, and
// the slot of the same name decodes each one. Later tests compare the decoder with the tree
// reader, or call the padded copy, the identifier parser and the date parser directly. The shared
// read time is passed to every decode, so a missing createdAt has a known value; it lies 123 ms
// after the date document() writes by default, so the two can't be mistaken for each other.
const QDateTime kReadTime = QDateTime::fromMSecsSinceEpoch(1741944600123, Qt::UTC);

// One event object around the given members, after the three required ones.
QByteArray document(const QByteArray& members = {},
                    const QByteArray& date = "\"2025-03-14T09:30:00Z\"")
{
    // The date goes in as raw JSON, quotes included, so a caller can also pass null or a bare
    // number. Several tests edit the result by text replacement and rely on this exact spelling:
    // no white space, name spelled "name":"n", and the date last when no members are given.
    QByteArray object = R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"n","date":)" + date;
    // The comma is added only when there are members; without this check the default document
    // would end in a trailing comma and be refused.
    if (!members.isEmpty()) {
        object += ',' + members;
    }
    return '[' + object + '}' + ']';
}

// The document with the white space between its tokens taken out.
QByteArray withoutWhiteSpace(const QByteArray& json)
{
    // White space inside strings is part of the value, so the loop tracks whether it is between
    // quotes and drops blanks only outside them.
    QByteArray result;
    bool inString = false;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString && c == '\\') {
            result += json.mid(i, 2);
            ++i;
            continue;
        }
        // Only an unescaped quote gets here and flips the state. The closing quote sets it to
        // false before the next test, but is kept all the same because it isn't white space.
        inString = c == '"' ? !inString : inString;
        if (inString || !QByteArrayView(" \n\r\t").contains(c)) {
            result += c;
        }
    }
    return result;
}

} // namespace

// Qt Test runs the private slots as tests and pairs a slot with its data slot by the _data suffix,
// so both must be renamed together. A data slot's columns are fetched by name and type: a QFETCH
// must match its addColumn exactly. QVERIFY and QCOMPARE return from the slot on failure, so later
// lines may rely on what earlier ones checked, such as indexing a list after its size was
// compared.
class EventJsonReaderTest : public QObject
{
    Q_OBJECT

private slots:
    void onlyRequiredKeysGivesDefaults();
    void readingRules_data();
    void readingRules();
    void badDocuments_data();
    void badDocuments();
    void manualSortOrder_data();
    void manualSortOrder();
    void secondElementNamedInError();
    void repeatedAndNestedKeys();
    void deepNestingAndHugeInputFailCleanly();
    void onePassReaderAgreesWithTree_data();
    void onePassReaderAgreesWithTree();
    void nameWithCharacterAtEveryPlace_data();
    void nameWithCharacterAtEveryPlace();
    void paddedCopyCountsBraces();
    void idCharacterAtEveryPlace_data();
    void idCharacterAtEveryPlace();
    void datesOnEveryDay_data();
    void datesOnEveryDay();
};

void EventJsonReaderTest::onlyRequiredKeysGivesDefaults()
{
    const EventJson::DecodeResult result = EventJson::decode(document(), kReadTime);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.events.size(), 1);
    const Event& event = result.events.first();
    QCOMPARE(event.id, QUuid(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF")));
    QCOMPARE(event.name, QStringLiteral("n"));
    QCOMPARE(event.date, utc("2025-03-14T09:30:00Z"));
    QCOMPARE(event.unit, EventUnit::day);
    QCOMPARE(event.repeatRule, EventRepeat::noRepeat);
    QCOMPARE(event.reminder, EventReminder::noRemind);
    QCOMPARE(event.type, EventType::date);
    QVERIFY(!event.icon);
    QVERIFY(!event.iconImageData);
    QCOMPARE(event.manualSortOrder, 0);
    // The default for createdAt is the time handed to decode, not the clock, which is what makes
    // an exact comparison possible.
    QCOMPARE(event.createdAt, kReadTime);

    // Written again, every key is there.
    const QByteArray written = EventJson::encode(result.events);
    // The two icon keys are left out of this list, since the event holds no value for either. The
    // text searched for includes the writer's space on both sides of the colon.
    for (const char* key : {"createdAt", "date", "id", "manualSortOrder", "name", "reminder",
                            "repeatRule", "type", "unit"}) {
        QVERIFY2(written.contains('"' + QByteArray(key) + "\" : "), key);
    }
}

void EventJsonReaderTest::readingRules_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<Event>("expected");

    // The event that document() describes, with the remaining fields at the defaults of Event.
    // Rows that must not change the outcome expect exactly this value.
    Event base;
    base.id = QUuid(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF"));
    base.name = QStringLiteral("n");
    base.date = utc("2025-03-14T09:30:00Z");
    base.createdAt = kReadTime;

    QTest::addRow("every optional key null")
        << document(R"("createdAt":null,"icon":null,"iconImageData":null,"manualSortOrder":null,)"
                    R"("reminder":null,"repeatRule":null,"type":null,"unit":null)")
        << base;
    QTest::addRow("unit null") << document(R"("unit":null)") << base;
    // "repeat" and "Unit" are close to real keys but not equal to them. Key matching is exact and
    // case-sensitive, so their wrong values must not raise an error.
    QTest::addRow("unknown keys ignored")
        << document(R"("repeat":"bogus","Unit":7,"extra":{"deep":[1,{"x":null}]})") << base;
    // Whatever an unknown key holds: numbers no 64-bit integer or double can
    // hold, also inside strings' neighbours, and values nested deeper than
    // the parser's usual limit.
    QTest::addRow("unknown integers beyond 64 bits")
        << document(R"("extra":-9223372036854775809,"more":[123456789012345678901234567890],)"
                    R"("text":"1e999 99999999999999999999","big":18446744073709551616)")
        << base;
    // A 9 followed by 399 zeros, 400 digits in all. The value is skipped, so its size doesn't
    // matter as long as it is well-formed; compare the leading-zero row among the bad documents.
    QTest::addRow("unknown 400-digit integer")
        << document("\"extra\":-9" + QByteArray(399, '0')) << base;
    QTest::addRow("unknown double beyond range")
        << document(R"("extra":1.5e400,"minus":-2E+999,"tiny":1e-400)") << base;
    QTest::addRow("unknown value nested 3000 deep")
        << document("\"extra\":" + QByteArray(3000, '[') + QByteArray(3000, ']')) << base;
    // One leading byte-order mark is skipped. A second one is refused, which the bad documents
    // check.
    QTest::addRow("byte-order mark") << "\xEF\xBB\xBF" + document() << base;

    Event lower = base;
    QTest::addRow("lower-case id")
        << QByteArray(R"([{"id":"6f9619ff-8b86-d011-b42d-00c04fc964ff","name":"n",)"
                      R"("date":"2025-03-14T09:30:00Z"}])")
        << lower;

    Event fraction = base;
    fraction.date = utc("2025-03-14T09:30:00.5Z");
    QTest::addRow("fraction of a second") << document({}, "\"2025-03-14T09:30:00.5Z\"") << fraction;
    Event longFraction = base;
    longFraction.date = utc("2025-03-14T09:30:00.123Z");
    // Digits past the third are cut off, not rounded: .123987654 gives 123 ms, where rounding
    // would give 124.
    QTest::addRow("fraction past milliseconds")
        << document({}, "\"2025-03-14T09:30:00.123987654Z\"") << longFraction;
    // The offset is subtracted to reach UTC: 11:30 at +02:00 is 09:30Z, and in the next row 04:00
    // at -05:30 is 09:30Z as well.
    QTest::addRow("offset with colon") << document({}, "\"2025-03-14T11:30:00+02:00\"") << base;
    QTest::addRow("offset without colon") << document({}, "\"2025-03-14T04:00:00-0530\"") << base;
    QTest::addRow("lower-case t and z") << document({}, "\"2025-03-14t09:30:00z\"") << base;
    Event overMidnight = base;
    // 00:30 on 1 March less one hour is 23:30 on the last day of February, the 28th in 2025. The
    // borrow has to run through hour, day and month.
    overMidnight.date = utc("2025-02-28T23:30:00Z");
    QTest::addRow("offset across a month")
        << document({}, "\"2025-03-01T00:30:00+01:00\"") << overMidnight;
    Event leap = base;
    leap.date = utc("2024-02-29T00:00:00Z");
    QTest::addRow("leap day") << document({}, "\"2024-02-29T00:00:00Z\"") << leap;

    Event full = base;
    full.createdAt = utc("2020-01-02T03:04:05Z");
    full.icon = QStringLiteral("a/b");
    // The length is given explicitly, so the array holds exactly these four bytes. In the document
    // the picture text mixes plain and escaped slashes; both spellings must read as the same
    // base64 character.
    full.iconImageData = QByteArray("\xff\xff\xff\xfe", 4);
    full.manualSortOrder = -7;
    full.reminder = EventReminder::weekBefore;
    full.repeatRule = EventRepeat::monthly;
    full.type = EventType::life;
    full.unit = EventUnit::year;
    QTest::addRow("every key, slashes escaped or not")
        << document(
               R"("createdAt":"2020-01-02T03:04:05Z","icon":"a\/b","iconImageData":"/\/\/\//g==",)"
               R"("manualSortOrder":-7,"reminder":"weekBefore","repeatRule":"monthly",)"
               R"("type":"life","unit":"year")")
        << full;
}

void EventJsonReaderTest::readingRules()
{
    QFETCH(QByteArray, json);
    QFETCH(Event, expected);
    const EventJson::DecodeResult result = EventJson::decode(json, kReadTime);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.events.size(), 1);
    // The whole event is compared at once, so a row also fails when a key it doesn't mention has
    // changed a field.
    QVERIFY(result.events.first() == expected);
}

void EventJsonReaderTest::badDocuments_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("errorPart"); // a text the message must hold

    // The whole document.
    QTest::addRow("empty input") << QByteArray() << "not valid JSON";
    QTest::addRow("only white space") << QByteArray(" \n\t") << "not valid JSON";
    // Cutting three characters takes the closing quote of the date with the two brackets, so the
    // input ends inside a string.
    QTest::addRow("truncated") << document().chopped(3) << "not valid JSON";
    QTest::addRow("trailing garbage") << document() + "x"
                                      << "not valid JSON";
    QTest::addRow("object at top") << QByteArray(R"({"id":"x"})") << "not a JSON array";
    // The brackets are the content of a string here. The kind of the top value decides, not the
    // first bracket found in the text.
    QTest::addRow("string at top") << QByteArray(R"("[]")") << "not a JSON array";
    QTest::addRow("invalid UTF-8") << QByteArray("[\"\xff\"]") << "not valid JSON";
    QTest::addRow("lone surrogate escape") << QByteArray(R"(["\ud800"])") << "not valid JSON";
    // Unknown values are skipped but must still be JSON: a leading zero is not allowed, however
    // many digits follow.
    QTest::addRow("malformed number under an unknown key")
        << document(R"("extra":012345678901234567890123)") << "not valid JSON";
    QTest::addRow("byte-order mark twice")
        << "\xEF\xBB\xBF\xEF\xBB\xBF" + document() << "not valid JSON";
    // 5000 levels are still parsed, so the complaint is about the element being an array. The row
    // with 20000 levels goes past the nesting limit and fails as invalid JSON instead.
    QTest::addRow("deep") << QByteArray(5000, '[') + QByteArray(5000, ']')
                          << "element 0: expected an object";
    QTest::addRow("too deep under an unknown key")
        << document("\"extra\":" + QByteArray(20000, '[') + QByteArray(20000, ']'))
        << "not valid JSON";
    QTest::addRow("element not an object") << QByteArray("[1]") << "element 0: expected an object";
    QTest::addRow("null element") << QByteArray("[null]") << "element 0: expected an object";

    // Required keys.
    QTest::addRow("id missing") << QByteArray(R"([{"name":"n","date":"2025-03-14T09:30:00Z"}])")
                                << R"(element 0: key "id" is missing)";
    QTest::addRow("name missing")
        << QByteArray(
               R"([{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","date":"2025-03-14T09:30:00Z"}])")
        << R"(key "name" is missing)";
    QTest::addRow("date missing")
        << QByteArray(R"([{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"n"}])")
        << R"(key "date" is missing)";
    // Null stands for a default only with optional keys. A required key set to null is an error
    // with its own wording, different from that of a missing key.
    QTest::addRow("date null") << document({}, "null") << R"(element 0: key "date" is null)";
    QTest::addRow("name a number")
        << QByteArray(
               R"([{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":5,"date":"2025-03-14T09:30:00Z"}])")
        << R"(key "name": expected a string, found a number)";

    // Identifiers.
    for (const char* id :
         {"6F9619FF8B86D011B42D00C04FC964FF", "{6F9619FF-8B86-D011-B42D-00C04FC964FF}",
          "6F9619FF-8B86-D011-B42D-00C04FC964FG", "6F9619FF-8B86-D011-B42D_00C04FC964FF",
          "6F9619FF-8B86-D011-B42D-00C04FC964F", ""}) {
        QTest::addRow("id %s", id) << QByteArray(R"([{"id":")" + QByteArray(id) +
                                                 R"(","name":"n","date":"2025-03-14T09:30:00Z"}])")
                                   << R"(element 0: key "id": )";
    }
    QTest::addRow("id a number") << QByteArray(
                                        R"([{"id":1,"name":"n","date":"2025-03-14T09:30:00Z"}])")
                                 << R"(key "id": expected a string, found a number)";

    // Dates.
    for (const char* date : {"2025-03-14",
                             "2025-03-14T09:30:00",
                             "2025-03-14 09:30:00Z",
                             "2025-3-14T09:30:00Z",
                             "2025-02-29T00:00:00Z",
                             "2025-13-01T00:00:00Z",
                             "2025-00-01T00:00:00Z",
                             "2025-04-31T00:00:00Z",
                             "2025-03-14T24:00:00Z",
                             "2025-03-14T09:60:00Z",
                             "2025-03-14T09:30:60Z",
                             "2025-03-14T09:30:00.Z",
                             "2025-03-14T09:30:00+2:00",
                             "2025-03-14T09:30:00+24:00",
                             "2025-03-14T09:30:00+02:60",
                             "2025-03-14T09:30:00Zjunk",
                             "0000-06-01T00:00:00Z",
                             "0001-01-01T00:30:00+01:00",
                             "9999-12-31T23:30:00-01:00",
                             "+2025-03-14T09:30:00Z",
                             "２０２５-03-14T09:30:00Z",
                             ""}) {
        QTest::addRow("date %s", date)
            << document({}, '"' + QByteArray(date) + '"') << R"(element 0: key "date": )";
    }
    QTest::addRow("date a number")
        << document({}, "1741944600") << R"(key "date": expected a string)";
    QTest::addRow("createdAt bad")
        << document(R"("createdAt":"yesterday")")
        << R"(key "createdAt": "yesterday" is not an ISO 8601 date-time)";
    QTest::addRow("createdAt an object")
        << document(R"("createdAt":{})")
        << R"(key "createdAt": expected a string, found an object)";

    // Enumerations: unknown raw values, wrong letter case, wrong types.
    QTest::addRow("unit fortnight") << document(R"("unit":"fortnight")")
                                    << R"(element 0: key "unit": "fortnight" is not a valid value)";
    QTest::addRow("unit Day") << document(R"("unit":"Day")")
                              << R"(key "unit": "Day" is not a valid value)";
    QTest::addRow("unit a number")
        << document(R"("unit":0)") << R"(key "unit": expected a string, found a number)";
    QTest::addRow("repeat none") << document(R"("repeatRule":"none")")
                                 << R"(key "repeatRule": "none")";
    QTest::addRow("reminder true") << document(R"("reminder":true)")
                                   << R"(key "reminder": expected a string, found a boolean)";
    QTest::addRow("type empty") << document(R"("type":"")")
                                << R"(key "type": "" is not a valid value)";
    QTest::addRow("type array") << document(R"("type":["date"])")
                                << R"(key "type": expected a string, found an array)";

    // Icons.
    QTest::addRow("icon a number") << document(R"("icon":1)") << R"(key "icon": expected a string)";
    // Decoding is strict: padding is required and may stand only at the end, and blanks, line
    // breaks and the URL alphabet with - and _ are refused. The entries with a doubled backslash
    // reach the decoder as JSON escapes, so the unwanted character appears only after unescaping.
    for (const char* base64 : {"AAA", "A===", "AA=A", "AAA==", "=AAA", "AA AA===", "-_8=",
                               "AAAA\\n", "AA==AA==", "QUJD\\u0000", "Zm9vYg", "\\u00c4AAA"}) {
        QTest::addRow("image %s", base64)
            << document(R"("iconImageData":")" + QByteArray(base64) + '"')
            << R"(element 0: key "iconImageData": )";
    }
    QTest::addRow("image bytes as array")
        << document(R"("iconImageData":[1,2])")
        << R"(key "iconImageData": expected a string, found an array)";
    // The message must not repeat all 5000 characters; it shows a beginning, an ellipsis and the
    // closing quote. The expected text goes through fromUtf8 because the ellipsis is not ASCII.
    QTest::addRow("long bad value is cut short")
        << document(R"("unit":")" + QByteArray(5000, 'x') + '"')
        << QString::fromUtf8("xxxx…\" is not a valid value");
}

void EventJsonReaderTest::badDocuments()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, errorPart);
    const EventJson::DecodeResult result = EventJson::decode(json, kReadTime);
    QVERIFY(!result.ok());
    // One bad element empties the whole list, so a caller can't take part of a file for all of it.
    QVERIFY(result.events.isEmpty());
    QVERIFY2(result.error.contains(errorPart), qPrintable(result.error));
}

void EventJsonReaderTest::manualSortOrder_data()
{
    QTest::addColumn<QByteArray>("number");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<qint64>("expected");

    // This is 2^53 + 1. A double would round it to 9007199254740992, so the row fails if the
    // integer is ever passed through floating point.
    QTest::addRow("beyond double precision")
        << QByteArray("9007199254740993") << true << 9007199254740993LL;
    QTest::addRow("largest") << QByteArray("9223372036854775807") << true
                             << std::numeric_limits<qint64>::max();
    QTest::addRow("smallest") << QByteArray("-9223372036854775808") << true
                              << std::numeric_limits<qint64>::min();
    QTest::addRow("negative zero") << QByteArray("-0") << true << qint64(0);
    // From here to the end of the table, refused rows carry 0 only to fill the column; the test
    // doesn't look at it when the number is invalid.
    QTest::addRow("one past largest") << QByteArray("9223372036854775808") << false << qint64(0);
    QTest::addRow("largest unsigned") << QByteArray("18446744073709551615") << false << qint64(0);
    QTest::addRow("beyond 64 bits")
        << QByteArray("-123456789012345678901234567890") << false << qint64(0);
    QTest::addRow("beyond double range") << QByteArray("1e400") << false << qint64(0);
    QTest::addRow("fraction") << QByteArray("1.5") << false << qint64(0);
    QTest::addRow("tiny fraction") << QByteArray("-0.001") << false << qint64(0);
    // Small whole values are exact whatever their spelling.
    QTest::addRow("whole number with point") << QByteArray("1.0") << true << qint64(1);
    QTest::addRow("exponent") << QByteArray("1e2") << true << qint64(100);
    // A number spelled with a point or exponent is accepted only as a whole value small enough for
    // a double to be exact. Here the digits after the point are zero, but the double would already
    // be 9007199254740992. 1e18 is refused too, although it would fit into 64 bits.
    QTest::addRow("rounded past 2^53") << QByteArray("9007199254740993.0") << false << qint64(0);
    QTest::addRow("exponent past 2^53") << QByteArray("1e18") << false << qint64(0);
    QTest::addRow("huge exponent") << QByteArray("1e30") << false << qint64(0);
    QTest::addRow("exactly 2^53") << QByteArray("9007199254740992") << true << 9007199254740992LL;
    QTest::addRow("below -2^53") << QByteArray("-9007199254740993") << true << -9007199254740993LL;
    QTest::addRow("text") << QByteArray("\"5\"") << false << qint64(0);
    // A lenient conversion would turn false into 0, a valid order; it has to be an error instead.
    QTest::addRow("boolean") << QByteArray("false") << false << qint64(0);
}

void EventJsonReaderTest::manualSortOrder()
{
    QFETCH(QByteArray, number);
    QFETCH(bool, valid);
    QFETCH(qint64, expected);
    const EventJson::DecodeResult result =
        EventJson::decode(document("\"manualSortOrder\":" + number), kReadTime);
    QCOMPARE(result.ok(), valid);
    if (valid) {
        QCOMPARE(result.events.first().manualSortOrder, expected);
    } else {
        // The prefix is checked to make sure the refusal is about this key, and not about the
        // document around it.
        QVERIFY2(result.error.startsWith(QStringLiteral("element 0: key \"manualSortOrder\": ")),
                 qPrintable(result.error));
    }
}

void EventJsonReaderTest::secondElementNamedInError()
{
    // Good elements before a bad one are not kept either.
    QByteArray json = goldenBytes();
    // The new element goes before the last closing bracket, after the golden file's own elements.
    // Those take the indexes 0 to 4, so the error must name element 5.
    json.insert(json.lastIndexOf(']'),
                R"(,{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"n",)"
                R"("date":"2025-03-14T09:30:00Z","unit":"fortnight"})");
    const EventJson::DecodeResult result = EventJson::decode(json, kReadTime);
    QVERIFY(result.events.isEmpty());
    QCOMPARE(result.error,
             QStringLiteral(R"(element 5: key "unit": "fortnight" is not a valid value)"));
}

void EventJsonReaderTest::repeatedAndNestedKeys()
{
    // The key as a value, in a nested object, escaped, and repeated (the last
    // one counts); nested members are not the element's own.
    const QByteArray head =
        R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"n","date":"2025-03-14T09:30:00Z")";
    const QByteArray json =
        "[ " + head + R"(, "x" : "manualSortOrder", "y":{"manualSortOrder":1.5}},)" + head +
        R"(, "name\\":"\"manualSortOrder\" : 1.5", "manualSortOrder" : 1, "manualSortOrder":)" +
        R"( 9007199254740993 },)" + head + "},\n" + head +
        R"(,"manual\u0053ortOrder":-9223372036854775808, "unit":"year", "unit":"week"}])";
    const EventJson::DecodeResult result = EventJson::decode(json, kReadTime);
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.events.size(), 4);
    QCOMPARE(result.events[0].manualSortOrder, 0);
    QCOMPARE(result.events[1].manualSortOrder, 9007199254740993LL);
    QCOMPARE(result.events[2].manualSortOrder, 0);
    QCOMPARE(result.events[3].manualSortOrder, std::numeric_limits<qint64>::min());
    QCOMPARE(result.events[3].unit, EventUnit::week);
}

void EventJsonReaderTest::deepNestingAndHugeInputFailCleanly()
{
    // Depths that would exhaust the stack if nesting were followed without a limit. The test
    // passes by returning an error at all, so the wording isn't checked.
    const QByteArray deep = QByteArray(100000, '[') + QByteArray(100000, ']');
    QVERIFY(!EventJson::decode(deep, kReadTime).ok());

    // The same with the nesting under a key the reader does look at, rather than at the top of the
    // document.
    const QByteArray deepObject =
        "[{\"id\":" + QByteArray(50000, '[') + QByteArray(50000, ']') + "}]";
    QVERIFY(!EventJson::decode(deepObject, kReadTime).ok());

    // 200000 empty objects and then a number. Both kinds of element are wrong, and the error must
    // be that of the first one, element 0, whatever follows it.
    QByteArray many = "[";
    for (int i = 0; i < 200000; ++i) {
        many += "{},";
    }
    many += "1]";
    const EventJson::DecodeResult result = EventJson::decode(many, kReadTime);
    QVERIFY(result.error.startsWith(QStringLiteral("element 0: key \"id\" is missing")));
}

void EventJsonReaderTest::onePassReaderAgreesWithTree_data()
{
    // The reader walks the writer's form in one pass and leaves everything
    // else to the tree reader; whichever reads a document, the outcome must
    // be the tree's. Documents the one pass takes, and ones at the edge of
    // what it takes.
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("valid");

    const QByteArray golden = goldenBytes();
    QTest::addRow("golden file") << golden << true;
    QTest::addRow("without white space") << withoutWhiteSpace(golden) << true;
    // A copy, because replace() changes the array it is called on and the rows below still need
    // the golden text as it was.
    QByteArray crlf = golden;
    QTest::addRow("CRLF and tabs") << crlf.replace("\n", "\r\n").replace("    ", "\t") << true;
    QTest::addRow("empty list") << QByteArray(" [ ] ") << true;
    QTest::addRow("members in any order")
        << QByteArray(R"([{"date":"2025-03-14T09:30:00Z","unit":"week","name":"n",)"
                      R"("id":"6F9619FF-8B86-D011-B42D-00C04FC964FF"}])")
        << true;

    // The writer's layout with one member out of its order or spacing: the
    // reader goes on from where the order broke.
    const auto edited = [&golden](const QByteArray& from, const QByteArray& to) {
        QByteArray json = golden;
        // Without this check a text no longer in the golden file would leave the document
        // unchanged, and the row would pass without testing its case. The replacement applies to
        // every occurrence, not just the first.
        if (!json.contains(from)) {
            qFatal("not in the golden file: %s", from.constData());
        }
        return json.replace(from, to);
    };
    // The writer's separator between members: a comma, a line break and four spaces. The edits
    // below add or drop it whole so that the rest of the layout stays as written.
    const QByteArray member = ",\n    ";
    QTest::addRow("writer's layout without createdAt")
        << edited("\"createdAt\" : \"0001-01-01T00:00:00Z\"" + member, "") << true;
    QTest::addRow("writer's layout, two members swapped")
        << edited("\"reminder\" : \"onDay\"" + member + "\"repeatRule\" : \"daily\"",
                  "\"repeatRule\" : \"daily\"" + member + "\"reminder\" : \"onDay\"")
        << true;
    QTest::addRow("writer's layout, unknown key among")
        << edited("\"id\" : \"00000000", "\"note\" : \"x\"" + member + "\"id\" : \"00000000")
        << true;
    QTest::addRow("writer's layout, two spaces after a colon")
        << edited("\"name\" : \"Moon\"", "\"name\" :  \"Moon\"") << true;
    // A repeated key with another value: the one pass must not take either.
    QTest::addRow("writer's layout, a key again in its place")
        << edited("\"date\" : \"1969-07-20T20:17:40Z\"", "\"date\" : \"1969-07-20T20:17:40Z\"" +
                                                             member +
                                                             "\"date\" : \"1970-01-01T00:00:00Z\"")
        << true;
    QTest::addRow("writer's layout, a key again after the last")
        << edited("\"unit\" : \"month\"", "\"unit\" : \"month\"" + member + "\"unit\" : \"day\"")
        << true;
    QTest::addRow("writer's layout, a raw value refused")
        << edited("\"reminder\" : \"onDay\"", "\"reminder\" : \"onday\"") << false;

    // Texts: escapes, non-ASCII, and what a string may not hold raw.
    const auto withName = [](const QByteArray& name) {
        return R"([{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":")" + name +
               R"(","date":"2025-03-14T09:30:00Z"}])";
    };
    for (const char* name : {R"(a\/b \"c\" \\ \b\f\n\r\t)", "Zo\xc3\xab \xf0\x9f\x8e\x89",
                             R"(\u00e9)", R"(\ud83c\udf89)", "a\x7f", "long name long name"}) {
        QTest::addRow("name %s", name) << withName(name) << true;
    }
    // A lone surrogate, an unknown escape, a backslash that escapes the closing quote, and a raw
    // tab. The byte sequences are a lead byte without its continuation, an encoded surrogate, a
    // code point above U+10FFFF, and a lead byte cut off by the quote.
    for (const char* name : {R"(\ud800)", R"(\x)", R"(\)", "a\tb", "\xc3\x28", "\xed\xa0\x80",
                             "\xf4\x90\x80\x80", "\xc3"}) {
        QTest::addRow("bad name %s", name) << withName(name) << false;
    }
    // Icons repeat from element to element, more of them than the reader
    // keeps at hand, one text spelled two ways.
    QByteArray icons = "[";
    for (const char* icon : {"a", "b", R"(a\/b)", "a/b", "\xf0\x9f\x8e\x82", "a", "c", "d", "e",
                             R"(a\/b)", "b", "\xf0\x9f\x8e\x82", "a/b"}) {
        icons += R"({"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"n","icon":")" +
                 QByteArray(icon) + R"(","date":"2025-03-14T09:30:00Z"},)";
    }
    // Each element was added with a comma after it; the last comma is overwritten to close the
    // list.
    icons.back() = ']';
    QTest::addRow("icons repeated") << icons << true;
    QTest::addRow("escaped key") << document(R"("uni\u0074":"week")") << true;
    QTest::addRow("escaped date") << document({}, R"("2025\u002d03-14T09:30:00Z")") << true;
    QTest::addRow("escaped raw value") << document(R"("unit":"wee\u006b")") << true;
    QTest::addRow("picture with escapes") << document(R"("iconImageData":"\/\/\/\/")") << true;
    QTest::addRow("picture with another escape")
        << document(R"("iconImageData":"\u0041AAA")") << true;
    QTest::addRow("picture unterminated") << document(R"("iconImageData":"AAAA)") << false;
    QTest::addRow("long raw value") << document(R"("type":"timeProgressXXXXXXXXX")") << false;

    // Numbers and structure around the values.
    QTest::addRow("order then garbage") << document(R"("manualSortOrder":12x)") << false;
    QTest::addRow("order with leading zero") << document(R"("manualSortOrder":012)") << false;
    QTest::addRow("order minus alone") << document(R"("manualSortOrder":-)") << false;
    // Nineteen digits are the length at which some numbers still fit into 64 bits and others
    // don't: this one fits, 9223372036854775808 doesn't.
    QTest::addRow("order 19 digits")
        << document(R"("manualSortOrder":-1000000000000000000)") << true;
    QTest::addRow("missing comma between members")
        << QByteArray(R"([{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF" "name":"n",)"
                      R"("date":"2025-03-14T09:30:00Z"}])")
        << false;
    QTest::addRow("trailing comma in object") << document().replace("Z\"}", "Z\",}") << false;
    QTest::addRow("trailing comma in list") << document().replace("}]", "},]") << false;
    QTest::addRow("missing comma between elements") << document().replace("}]", "}{}]") << false;
    QTest::addRow("extra bracket") << document() + "]" << false;
    QTest::addRow("second document") << document() + document() << false;
    // The padded copy is followed by NUL bytes, so a NUL that belongs to the input must not be
    // taken for the end of the text.
    QTest::addRow("NUL after the list") << document() + QByteArray(1, '\0') << false;
    // The length is spelled out because the literal would otherwise be cut at its NUL; the four
    // bytes are quote, n, NUL, quote.
    QTest::addRow("NUL inside a name")
        << document().replace("\"n\"", QByteArray("\"n\0\"", 4)) << false;
    // JSON knows only space, tab, line feed and carriage return as white space, while isspace()
    // would accept a vertical tab too.
    QTest::addRow("vertical tab as space") << document().replace(",", "\v,") << false;
    QTest::addRow("no colon") << document().replace("\"name\":", "\"name\" ") << false;
    QTest::addRow("value cut at the end") << QByteArray(R"([{"id":"6F9619FF-8B86-D011)") << false;
}

void EventJsonReaderTest::onePassReaderAgreesWithTree()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, valid);
    const EventJson::DecodeResult result = EventJson::decode(json, kReadTime);
    const EventJson::DecodeResult tree = EventJsonReading::decodeWithTree(json, kReadTime);
    // The messages are compared first, so a difference shows both texts. An empty error on both
    // sides means that both accepted the document.
    QCOMPARE(result.error, tree.error);
    QVERIFY(result.events == tree.events);
    // Equal date-times may differ in being UTC or local time, which
    // equality leaves out.
    for (qsizetype i = 0; i < result.events.size(); ++i) {
        // The indexes are good for both lists, since the comparison above has returned already if
        // their sizes differ.
        QCOMPARE(result.events[i].date.timeSpec(), tree.events[i].date.timeSpec());
        QCOMPARE(result.events[i].createdAt.timeSpec(), tree.events[i].createdAt.timeSpec());
    }
    // Agreement alone isn't enough, as both readers could be wrong in the same way; the table's
    // own verdict settles which outcome is right.
    QVERIFY2(result.ok() == valid, qPrintable(result.error));
}

void EventJsonReaderTest::nameWithCharacterAtEveryPlace_data()
{
    // Texts are scanned many bytes at a time, so what ends a run (a quote,
    // an escape, a byte that is not ASCII or not allowed) is tried at each
    // place of names longer than one run and a half.
    QTest::addColumn<QByteArray>("inserted");
    QTest::addColumn<bool>("valid");
    QTest::addRow("escaped quote") << QByteArray(R"(\")") << true;
    QTest::addRow("escaped backslash") << QByteArray(R"(\\)") << true;
    QTest::addRow("two bytes of UTF-8") << QByteArray("\xc3\xa9") << true;
    QTest::addRow("delete") << QByteArray("\x7f") << true;
    QTest::addRow("control character") << QByteArray("\x1f") << false;
    QTest::addRow("lone continuation byte") << QByteArray("\x80") << false;
    QTest::addRow("unknown escape") << QByteArray(R"(\q)") << false;
}

void EventJsonReaderTest::nameWithCharacterAtEveryPlace()
{
    QFETCH(QByteArray, inserted);
    QFETCH(bool, valid);
    // Sizes 0 to 40 with size + 1 places each make 861 documents per row, each read by both
    // readers. The inserted bytes come on top of the size.
    for (int size = 0; size <= 40; ++size) {
        for (int place = 0; place <= size; ++place) {
            QByteArray name(size, 'x');
            name.insert(place, inserted);
            // The replacement must match the spelling in document(). If it found nothing, the rows
            // marked valid would go on passing with the name "n".
            const QByteArray json = document().replace(R"("name":"n")", R"("name":")" + name + '"');
            const EventJson::DecodeResult result = EventJson::decode(json, kReadTime);
            const EventJson::DecodeResult tree = EventJsonReading::decodeWithTree(json, kReadTime);
            QCOMPARE(result.error, tree.error);
            QVERIFY2(result.events == tree.events, name.constData());
            QVERIFY2(result.ok() == valid, name.constData());
        }
    }
}

void EventJsonReaderTest::paddedCopyCountsBraces()
{
    // The copy is made sixteen bytes at a time with a tail, and the braces
    // it counts size the list: every length around those steps, a brace in
    // every other place, and long enough for the counters to be summed on
    // the way.
    for (const qsizetype size : {0, 1, 15, 16, 17, 31, 33, 4079, 4080, 4081, 9000}) {
        QByteArray json(size, 'x');
        qsizetype expected = 0;
        // Braces stand at the even places, so a length of 17 has nine of them, the last one in the
        // tail after the full step.
        for (qsizetype i = 0; i < size; i += 2) {
            json[i] = '{';
            ++expected;
        }
        // Filled with 0xff, so the zeros checked after the text can only come from copyPadded
        // itself.
        QByteArray padded(size + qsizetype(EventJsonReading::kPadding), '\xff');
        QCOMPARE(EventJsonReading::copyPadded(json, padded.data()), expected);
        QCOMPARE(padded.first(size), json);
        QCOMPARE(padded.sliced(size), QByteArray(qsizetype(EventJsonReading::kPadding), '\0'));
    }
}

void EventJsonReaderTest::idCharacterAtEveryPlace_data()
{
    // The digits are checked and converted many at a time, so each place is
    // tried with the characters at the edges of the digit ranges.
    QTest::addColumn<char>("character");
    QTest::addColumn<bool>("isDigit");
    for (const char c : {'0', '9', 'a', 'f', 'A', 'F'}) {
        QTest::addRow("%c", c) << c << true;
    }
    // The first six are the direct neighbours of the ranges 0-9, A-F and a-f. \x10, \xc6 and \xe6
    // differ from 0, F and f in a single bit, so a check that masks bits to fold letter case would
    // let them through.
    for (const char c : {'/', ':', '@', 'G', '`', 'g', '-', ' ', '\x10', '\x80', '\xc6', '\xe6'}) {
        // Through uchar, because a negative char would be widened with its sign and \x80 would
        // print as 0xffffff80.
        QTest::addRow("0x%02x", uchar(c)) << c << false;
    }
}

void EventJsonReaderTest::idCharacterAtEveryPlace()
{
    QFETCH(char, character);
    QFETCH(bool, isDigit);
    const QByteArray base = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
    for (qsizetype place = 0; place < base.size(); ++place) {
        QByteArray text = base;
        text[place] = character;
        const bool dashPlace = place == 8 || place == 13 || place == 18 || place == 23;
        // The four dash places accept the dash and nothing else, the other 32 only a digit. The
        // dash row is therefore valid at place 8 and invalid at place 9, and the row for 'a' the
        // other way round.
        const bool valid = dashPlace ? character == '-' : isDigit;
        QUuid id;
        const bool read = EventJsonReading::parseUuid(text.toStdString(), id);
        QVERIFY2(read == valid, text.constData());
        if (valid) {
            // Qt's own parser gives the expected value, so a digit converted wrongly or put into
            // the wrong byte shows even though the text was accepted.
            QCOMPARE(id, QUuid::fromString(QLatin1StringView(text)));
        }
    }
}

void EventJsonReaderTest::datesOnEveryDay_data()
{
    // Years around the leap rules' exceptions and at the ends of the range,
    // where a slip in the day count shows.
    QTest::addColumn<int>("firstYear");
    QTest::addColumn<int>("lastYear");
    // 1900 and 2100 are divisible by 4 but have no leap day, while 1600 and 2000 have one. The
    // years 1968 to 1972 lie on both sides of 1970, where the milliseconds turn from negative to
    // positive.
    for (const auto& [first, last] : {std::pair{1, 5},
                                      {1599, 1601},
                                      {1899, 1901},
                                      {1968, 1972},
                                      {1999, 2001},
                                      {2099, 2101},
                                      {9996, 9999}}) {
        QTest::addRow("%d-%d", first, last) << first << last;
    }
}

void EventJsonReaderTest::datesOnEveryDay()
{
    QFETCH(int, firstYear);
    QFETCH(int, lastYear);
    // QDate goes on past year 9999, so the step after the last day gives year 10000 and ends the
    // loop for the last range too.
    for (QDate day(firstYear, 1, 1); day.year() <= lastYear; day = day.addDays(1)) {
        const QByteArray text = day.toString(u"yyyy-MM-dd").toLatin1();
        const qint64 expected = QDateTime(day, QTime(23, 59, 58), Qt::UTC).toMSecsSinceEpoch();
        qint64 msecs = 0;
        QVERIFY2(Iso8601::parse(text + "T23:59:58Z", msecs), text.constData());
        QCOMPARE(msecs, expected);
        // The same moment written with an offset and a fraction.
        QVERIFY2(Iso8601::parse(text + "T23:59:59.25+00:00", msecs), text.constData());
        // 59.25 seconds are 1.25 seconds after the 58 of the first text, hence 1250 ms more.
        QCOMPARE(msecs, expected + 1250);
        if (day.day() == day.daysInMonth()) {
            // The first eight characters are the year and month with their dashes. The day after
            // the last is 29 to 32, always two digits, so the text stays well-formed and only the
            // length of the month can refuse it, as with 2100-02-29.
            const QByteArray pastEnd = text.first(8) + QByteArray::number(day.day() + 1);
            QVERIFY2(!Iso8601::parse(pastEnd + "T00:00:00Z", msecs), pastEnd.constData());
        }
    }
}

// The guiless main starts a core application only, so the test needs no display. The moc file has
// to be included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(EventJsonReaderTest)
#include "EventJsonReaderTest.moc"
