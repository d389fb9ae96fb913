// Reading and writing the event file. The reader is measured against the bare
// QJsonDocument parse of the same bytes (it must cost at most 1.5 times that)
// and against the bare parse of simdjson (the aim: 1.5 times that too): the
// difference is the cost of the reading rules and of building the events.
// Beside them, steps of that difference: the tree reader alone (what the
// reader falls back on), the floor of building the events at all, and the
// dates and ids alone.

#include "EventJson.h"
#include "EventJsonReading.h"
#include "Iso8601.h"

#include <QJsonDocument>
#include <QRandomGenerator>

#ifdef KESTRUM_BENCH_PNG
#include <QBuffer>
#include <QImage>
#endif

#include <benchmark/benchmark.h>
#include <simdjson.h>

namespace {

const QDateTime kReadTime = QDateTime::fromMSecsSinceEpoch(1741944600000, Qt::UTC);

QByteArray picture(quint32 seed)
{
    QRandomGenerator random(seed);
#ifdef KESTRUM_BENCH_PNG
    // A smooth gradient with a little noise: compresses like a small photo.
    QImage image(128, 128, QImage::Format_ARGB32);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const int noise = int(random.bounded(24));
            image.setPixel(x, y,
                           qRgba((x * 2 + noise) & 0xff, (y * 2 + noise) & 0xff,
                                 (x + y + int(seed)) & 0xff, 255));
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
#else
    QByteArray bytes(30000, Qt::Uninitialized);
    random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    return bytes;
#endif
}

QList<Event> makeEvents(int count, bool withPictures)
{
    static const char* const kNames[] = {"Birthday",           "Anniversary", "Trip to Lisbon",
                                         "Dentist / check-up", "Tax return",  "Konzert \"Live\"",
                                         "Release 2.0",        "Oma's 90th 🎉"};
    QRandomGenerator random(42);
    QList<Event> events;
    events.reserve(count);
    for (int i = 0; i < count; ++i) {
        Event event;
        event.name = QString::fromUtf8(kNames[i % 8]) + u' ' + QString::number(i);
        event.date = QDateTime::fromMSecsSinceEpoch(
            1700000000000 + qint64(random.bounded(1 << 30)) * 1000, Qt::UTC);
        event.createdAt =
            QDateTime::fromMSecsSinceEpoch(1690000000000 + qint64(i) * 60000, Qt::UTC);
        event.unit = EnumCases<EventUnit>::all[i % 4];
        event.repeatRule = EnumCases<EventRepeat>::all[i % 5];
        event.reminder = EnumCases<EventReminder>::all[i % 4];
        if (i % 3 == 0) {
            event.icon = i % 2 ? QStringLiteral("star.fill") : QStringLiteral("🎂");
        }
        if (withPictures) {
            event.iconImageData = picture(quint32(i));
        }
        event.manualSortOrder = i;
        events.append(event);
    }
    return events;
}

struct Data
{
    QList<Event> events;
    QByteArray bytes;
};

const Data& plainEvents()
{
    static const Data data = [] {
        QList<Event> events = makeEvents(10000, false);
        QByteArray bytes = EventJson::encode(events);
        return Data{std::move(events), std::move(bytes)};
    }();
    return data;
}

const Data& pictureEvents()
{
    static const Data data = [] {
        QList<Event> events = makeEvents(200, true);
        QByteArray bytes = EventJson::encode(events);
        return Data{std::move(events), std::move(bytes)};
    }();
    return data;
}

void report(benchmark::State& state, const Data& data)
{
    state.SetItemsProcessed(state.iterations() * data.events.size());
    state.SetBytesProcessed(state.iterations() * data.bytes.size());
    state.counters["file_kB"] = double(data.bytes.size()) / 1024.0;
}

void write(benchmark::State& state, const Data& data)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(EventJson::encode(data.events));
    }
    report(state, data);
}

// `decode` is EventJson::decode, or the tree reader alone: what the reader
// falls back on for a document out of the writer's form.
void read(benchmark::State& state, const Data& data,
          EventJson::DecodeResult (*decode)(QByteArrayView, const QDateTime&) = EventJson::decode)
{
    for (auto _ : state) {
        EventJson::DecodeResult result = decode(data.bytes, kReadTime);
        if (!result.ok()) {
            state.SkipWithError(qPrintable(result.error));
            break;
        }
        benchmark::DoNotOptimize(result);
    }
    report(state, data);
}

// The floor under any reader that returns these events: building the list
// of 10,000 events from values at hand (each name a QString, two QDateTimes)
// and freeing it, with no text to read.
void BM_BuildEvents10000(benchmark::State& state)
{
    const Data& data = plainEvents();
    std::vector<QByteArray> names;
    std::vector<qint64> moments;
    for (const Event& event : data.events) {
        names.push_back(event.name.toUtf8());
        moments.push_back(event.date.toMSecsSinceEpoch());
    }
    for (auto _ : state) {
        QList<Event> events;
        events.reserve(data.events.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            events.append(Event{
                .id = data.events[qsizetype(i)].id,
                .name = QString::fromUtf8(names[i]),
                .date = QDateTime::fromMSecsSinceEpoch(moments[i], Qt::UTC),
                .unit = EventUnit::day,
                .repeatRule = EventRepeat::noRepeat,
                .reminder = EventReminder::noRemind,
                .icon = std::nullopt,
                .iconImageData = std::nullopt,
                .type = EventType::date,
                .createdAt = QDateTime::fromMSecsSinceEpoch(moments[i] + 1000, Qt::UTC),
                .manualSortOrder = qint64(i),
            });
        }
        benchmark::DoNotOptimize(events);
    }
    report(state, data);
}

// Steps of a read, each over the texts of the 10,000 events as the file holds
// them: the two dates of each (Iso8601) and its id.
void BM_ParseDates10000(benchmark::State& state)
{
    const Data& data = plainEvents();
    QByteArray texts;
    for (const Event& event : data.events) {
        Iso8601::appendUtc(texts, event.date.toMSecsSinceEpoch());
        Iso8601::appendUtc(texts, event.createdAt.toMSecsSinceEpoch());
    }
    for (auto _ : state) {
        qint64 sum = 0;
        for (qsizetype at = 0; at < texts.size(); at += 20) {
            qint64 msecs = 0;
            if (!Iso8601::parse(QByteArrayView(texts).sliced(at, 20), msecs)) {
                state.SkipWithError("a date did not parse");
            }
            sum += msecs;
        }
        benchmark::DoNotOptimize(sum);
    }
    report(state, data);
}

void BM_ParseIds10000(benchmark::State& state)
{
    const Data& data = plainEvents();
    std::vector<std::string> texts;
    for (const Event& event : data.events) {
        texts.push_back(event.id.toString(QUuid::WithoutBraces).toStdString());
    }
    for (auto _ : state) {
        quint64 sum = 0;
        for (const std::string& text : texts) {
            QUuid id;
            if (!EventJsonReading::parseUuid(text, id)) {
                state.SkipWithError("an id did not parse");
            }
            sum += id.data1;
        }
        benchmark::DoNotOptimize(sum);
    }
    report(state, data);
}

void bareParse(benchmark::State& state, const Data& data)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(QJsonDocument::fromJson(data.bytes));
    }
    report(state, data);
}

void bareSimdjson(benchmark::State& state, const Data& data)
{
    simdjson::dom::parser parser;
    for (auto _ : state) {
        simdjson::dom::element document;
        if (parser.parse(data.bytes.constData(), std::size_t(data.bytes.size())).get(document)) {
            state.SkipWithError("simdjson failed");
            break;
        }
        benchmark::DoNotOptimize(document);
    }
    report(state, data);
}

// Where a read's time goes beyond the bare parse, step by step: a parser
// of its own for each read (as the reader must, rather than keep its
// buffers for the app's life), then also a walk over every member as the
// reader makes it, without building anything.
void freshSimdjson(benchmark::State& state, const Data& data, bool walk)
{
    for (auto _ : state) {
        simdjson::dom::parser parser;
        simdjson::dom::element document;
        if (parser.parse(data.bytes.constData(), std::size_t(data.bytes.size())).get(document)) {
            state.SkipWithError("simdjson failed");
            break;
        }
        std::size_t sum = 0;
        for (const simdjson::dom::element item : document.get_array()) {
            if (!walk) {
                break;
            }
            for (const simdjson::dom::key_value_pair member : item.get_object()) {
                sum += member.key.size() + std::size_t(member.value.type());
            }
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(document);
    }
    report(state, data);
}

void BM_FreshSimdjson10000(benchmark::State& state)
{
    freshSimdjson(state, plainEvents(), false);
}
void BM_FreshSimdjsonWalk10000(benchmark::State& state)
{
    freshSimdjson(state, plainEvents(), true);
}

void BM_Write10000(benchmark::State& state)
{
    write(state, plainEvents());
}
void BM_Read10000(benchmark::State& state)
{
    read(state, plainEvents());
}
void BM_ReadTree10000(benchmark::State& state)
{
    read(state, plainEvents(), EventJsonReading::decodeWithTree);
}
void BM_BareParse10000(benchmark::State& state)
{
    bareParse(state, plainEvents());
}
void BM_BareSimdjson10000(benchmark::State& state)
{
    bareSimdjson(state, plainEvents());
}
void BM_Write200Pictures(benchmark::State& state)
{
    write(state, pictureEvents());
}
void BM_Read200Pictures(benchmark::State& state)
{
    read(state, pictureEvents());
}
void BM_BareParse200Pictures(benchmark::State& state)
{
    bareParse(state, pictureEvents());
}
void BM_BareSimdjson200Pictures(benchmark::State& state)
{
    bareSimdjson(state, pictureEvents());
}

} // namespace

BENCHMARK(BM_Write10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTree10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildEvents10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseDates10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseIds10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareParse10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSimdjson10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreshSimdjson10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreshSimdjsonWalk10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write200Pictures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read200Pictures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareParse200Pictures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSimdjson200Pictures)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
