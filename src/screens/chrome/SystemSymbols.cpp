#include "SystemSymbols.h"

#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QStandardPaths>

namespace {

// Plain pointers and numbers keep the array a compile-time constant; the QString keys are made
// later, when the hash is built.
struct Entry
{
    // Must end in a null character, as u"" literals do, because QString::fromUtf16 is called
    // without a length and reads up to it.
    const char16_t* name;
    // The values listed lie in Unicode's private use area, so they show the intended picture only
    // when drawn with the icon font.
    char32_t codepoint;
};

// Symbol name -> Material Icons codepoint (the Material name follows each line).
constexpr Entry kSymbols[] = {
    // symbols the app draws
    {u"calendar", 0xE935},                           // calendar_today
    {u"chevron.left", 0xE5CB},                       // chevron_left
    {u"chevron.right", 0xE5CC},                      // chevron_right
    {u"magnifyingglass", 0xE8B6},                    // search
    {u"xmark.circle.fill", 0xE5C9},                  // cancel
    {u"xmark.circle", 0xE5C9},                       // cancel
    {u"xmark", 0xE5CD},                              // close
    {u"gearshape", 0xE8B8},                          // settings
    {u"gear", 0xE8B8},                               // settings
    {u"arrow.up.arrow.down", 0xE8D5},                // swap_vert
    {u"plus", 0xE145},                               // add
    {u"minus", 0xE15B},                              // remove
    {u"checkmark", 0xE5CA},                          // check
    {u"doc.on.doc", 0xE14D},                         // content_copy
    {u"trash", 0xE872},                              // delete
    {u"photo.on.rectangle.angled", 0xE43E},          // add_photo_alternate
    {u"photo", 0xE3F4},                              // image
    {u"link", 0xE157},                               // link
    {u"checkmark.circle.fill", 0xE86C},              // check_circle
    {u"checkmark.circle", 0xE86C},                   // check_circle
    {u"power", 0xE8AC},                              // power_settings_new
    {u"externaldrive", 0xE1DB},                      // storage
    {u"square.and.arrow.up", 0xE6B8},                // ios_share
    {u"square.and.arrow.down", 0xE2C4},              // file_download
    {u"rectangle.portrait.and.arrow.right", 0xE9BA}, // logout
    {u"circle.lefthalf.filled", 0xEB37},             // contrast
    {u"pencil", 0xE3C9},                             // edit
    {u"info.circle", 0xE88E},                        // info
    {u"exclamationmark.triangle", 0xE002},           // warning
    {u"arrow.clockwise", 0xE5D5},                    // refresh
    {u"ellipsis", 0xE5D3},                           // more_horiz
    {u"clock", 0xE8B5},                              // schedule
    // common symbols a user may put in the event file
    {u"star", 0xE838},                      // star
    {u"star.circle", 0xE8D0},               // stars
    {u"heart", 0xE87D},                     // favorite
    {u"gift", 0xE8F6},                      // card_giftcard
    {u"airplane", 0xE539},                  // flight
    {u"car", 0xE531},                       // directions_car
    {u"bus", 0xE530},                       // directions_bus
    {u"tram", 0xE571},                      // tram
    {u"train.side.front.car", 0xE570},      // train
    {u"bicycle", 0xE52F},                   // directions_bike
    {u"ferry", 0xE532},                     // directions_boat
    {u"sailboat", 0xE502},                  // sailing
    {u"fuelpump", 0xE546},                  // local_gas_station
    {u"house", 0xE88A},                     // home
    {u"building.2", 0xEA40},                // apartment
    {u"building.columns", 0xE84F},          // account_balance
    {u"book", 0xEA19},                      // menu_book
    {u"book.closed", 0xE865},               // book
    {u"books.vertical", 0xE02F},            // library_books
    {u"newspaper", 0xEB81},                 // newspaper
    {u"bookmark", 0xE866},                  // bookmark
    {u"briefcase", 0xE8F9},                 // work
    {u"bell", 0xE7F4},                      // notifications
    {u"alarm", 0xE855},                     // alarm
    {u"timer", 0xE425},                     // timer
    {u"hourglass", 0xE88B},                 // hourglass_empty
    {u"flag", 0xE153},                      // flag
    {u"graduationcap", 0xE80C},             // school
    {u"birthday.cake", 0xE7E9},             // cake
    {u"party.popper", 0xEA65},              // celebration
    {u"sparkles", 0xE65F},                  // auto_awesome
    {u"trophy", 0xEA23},                    // emoji_events
    {u"medal", 0xEA3F},                     // military_tech
    {u"crown", 0xE7AF},                     // workspace_premium
    {u"person", 0xE7FD},                    // person
    {u"person.2", 0xE7EF},                  // group
    {u"person.crop.circle", 0xE853},        // account_circle
    {u"figure.walk", 0xE536},               // directions_walk
    {u"figure.run", 0xE566},                // directions_run
    {u"figure.yoga", 0xEA78},               // self_improvement
    {u"dumbbell", 0xEB43},                  // fitness_center
    {u"soccerball", 0xEA2F},                // sports_soccer
    {u"basketball", 0xEA26},                // sports_basketball
    {u"tennis.racket", 0xEA32},             // sports_tennis
    {u"gamecontroller", 0xEA28},            // sports_esports
    {u"pawprint", 0xE91D},                  // pets
    {u"leaf", 0xEA35},                      // eco
    {u"tree", 0xEA63},                      // park
    {u"mountain.2", 0xE3F7},                // landscape
    {u"sun.max", 0xE430},                   // wb_sunny
    {u"moon", 0xEF44},                      // bedtime
    {u"cloud", 0xE2BD},                     // cloud
    {u"snowflake", 0xEB3B},                 // ac_unit
    {u"umbrella", 0xEB3E},                  // beach_access
    {u"drop", 0xE798},                      // water_drop
    {u"flame", 0xEF55},                     // local_fire_department
    {u"bolt", 0xEA0B},                      // bolt
    {u"music.note", 0xE405},                // music_note
    {u"headphones", 0xF01F},                // headphones
    {u"mic", 0xE029},                       // mic
    {u"film", 0xE02C},                      // movie
    {u"tv", 0xE333},                        // tv
    {u"ticket", 0xE638},                    // confirmation_number
    {u"theatermasks", 0xEA66},              // theater_comedy
    {u"camera", 0xE412},                    // photo_camera
    {u"phone", 0xE0CD},                     // phone
    {u"envelope", 0xE158},                  // mail
    {u"paperplane", 0xE163},                // send
    {u"cart", 0xE8CC},                      // shopping_cart
    {u"bag", 0xF1CC},                       // shopping_bag
    {u"creditcard", 0xE870},                // credit_card
    {u"banknote", 0xEF63},                  // payments
    {u"dollarsign.circle", 0xE263},         // monetization_on
    {u"tag", 0xF05B},                       // sell
    {u"globe", 0xE80B},                     // public
    {u"map", 0xE55B},                       // map
    {u"mappin", 0xE55F},                    // place
    {u"location", 0xE569},                  // near_me
    {u"cup.and.saucer", 0xE541},            // local_cafe
    {u"fork.knife", 0xE56C},                // restaurant
    {u"wineglass", 0xF1E8},                 // wine_bar
    {u"stethoscope", 0xF109},               // medical_services
    {u"cross", 0xE548},                     // local_hospital
    {u"pills", 0xF033},                     // medication
    {u"syringe", 0xE138},                   // vaccines
    {u"bandage", 0xE3F3},                   // healing
    {u"brain", 0xEA4A},                     // psychology
    {u"bed.double", 0xEA45},                // king_bed
    {u"lightbulb", 0xE0F0},                 // lightbulb
    {u"hammer", 0xE869},                    // build
    {u"wrench", 0xE869},                    // build
    {u"paintbrush", 0xE3AE},                // brush
    {u"paintpalette", 0xE40A},              // palette
    {u"scissors", 0xE14E},                  // content_cut
    {u"doc", 0xE873},                       // description
    {u"folder", 0xE2C7},                    // folder
    {u"tray", 0xE156},                      // inbox
    {u"archivebox", 0xE149},                // archive
    {u"pin", 0xF10D},                       // push_pin
    {u"lock", 0xE897},                      // lock
    {u"key", 0xE0DA},                       // vpn_key
    {u"shield", 0xE9E0},                    // shield
    {u"eye", 0xE8F4},                       // visibility
    {u"hand.thumbsup", 0xE8DC},             // thumb_up
    {u"face.smiling", 0xE7F2},              // mood
    {u"laptopcomputer", 0xE31E},            // laptop
    {u"desktopcomputer", 0xE30C},           // desktop_windows
    {u"iphone", 0xE32C},                    // smartphone
    {u"keyboard", 0xE312},                  // keyboard
    {u"wifi", 0xE63E},                      // wifi
    {u"chart.bar", 0xE26B},                 // bar_chart
    {u"chart.line.uptrend.xyaxis", 0xE8E5}, // trending_up
    {u"checklist", 0xE6B1},                 // checklist
    {u"list.bullet", 0xE896},               // list
    {u"square.grid.2x2", 0xE9B0},           // grid_view
    {u"thermometer", 0xE1FF},               // device_thermostat
};

// Hands out one shared hash, so a lookup does not have to walk the whole array. It is only read
// after it has been built.
const QHash<QString, char32_t>& table()
{
    // Built on the first call and kept until the program ends. C++ runs the initialiser of a local
    // static once, even if several threads arrive together.
    static const QHash<QString, char32_t> symbols = [] {
        QHash<QString, char32_t> map;
        for (const Entry& entry : kSymbols) {
            // Names must be unique, since inserting a name again replaces its earlier codepoint.
            // Codepoints may repeat: "gear" and "gearshape" both lead to 0xE8B8.
            map.insert(QString::fromUtf16(entry.name), entry.codepoint);
        }
        return map;
    }();
    return symbols;
}

} // namespace

void SystemSymbols::preferTrueTypeFile()
{
    // Debian installs the font as TrueType, WOFF and WOFF2 under one family
    // name, and Qt draws with the file it registered last, the WOFF2 one:
    // FreeType unpacks that into the heap (a third of a MiB, and a Brotli pass
    // before the first frame), where the TrueType file is only mapped. An
    // application font wins when it comes after the system's fonts, so the
    // system's list is read first (the first text would read it anyway).
    const QString path = QStandardPaths::locate(
        QStandardPaths::GenericDataLocation,
        QStringLiteral("fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"));
    if (path.isEmpty()) {
        return;
    }
    (void)QFontDatabase::families();
    QFontDatabase::addApplicationFont(path);
}

// Matching is exact and case-sensitive, so "Star" is not found although "star" is. The result is
// optional, which lets callers tell an unknown name from a real codepoint without a reserved
// value.
std::optional<char32_t> SystemSymbols::codepoint(QStringView name)
{
    const auto& symbols = table();
    // The full name goes first so that an entry listed with its own ".fill", such as
    // "checkmark.circle.fill", decides its glyph itself. The hash is keyed by QString, so the view
    // is copied for the search.
    if (auto it = symbols.constFind(name.toString()); it != symbols.cend()) {
        return *it;
    }
    static constexpr QStringView fillSuffix = u".fill";
    // The size check keeps a bare ".fill" from being cut down to an empty name.
    if (name.endsWith(fillSuffix) && name.size() > fillSuffix.size()) {
        // For "star.fill", 5 of the 9 characters are cut and "star" gives 0xE838. Only one ending
        // is removed: "star.fill.fill" becomes "star.fill", which is not in the table, so it stays
        // unknown.
        const QString plain = name.chopped(fillSuffix.size()).toString();
        if (auto it = symbols.constFind(plain); it != symbols.cend()) {
            return *it;
        }
    }
    return std::nullopt;
}

// Gives the listed names only. Forms that resolve through the ".fill" fallback, such as
// "star.fill", are accepted by codepoint() but do not appear here.
QStringList SystemSymbols::names()
{
    QStringList all;
    // Walks the array rather than the hash because QHash has no defined order; this way the result
    // is the same on every run.
    for (const Entry& entry : kSymbols) {
        all.append(QString::fromUtf16(entry.name));
    }
    return all;
}

// The returned text carries no font of its own, so whoever shows it must set the family from
// fontFamily.
QString SystemSymbols::glyph(const QString& name) const
{
    const auto point = codepoint(name);
    if (!point) {
        return {};
    }
    const char32_t scalar = *point;
    // The explicit length of 1 is needed because a single char32_t has no terminator after it.
    // fromUcs4 also makes the right UTF-16 text if a codepoint above 0xFFFF is added, which one
    // QChar could not hold.
    return QString::fromUcs4(&scalar, 1);
}

// Paints with QPixmap, so it needs a running QGuiApplication and belongs on the GUI thread. The
// colour is baked into the pixels: another colour, for instance after a theme change, takes a new
// call.
QIcon SystemSymbols::icon(QStringView name, const QColor& color)
{
    const auto point = codepoint(name);
    if (!point) {
        return {};
    }
    const char32_t scalar = *point;
    const QString text = QString::fromUcs4(&scalar, 1);
    QIcon result;
    // Each size is drawn from the font's outlines instead of being scaled from one picture, which
    // keeps small icons sharp. QIcon then picks a fitting pixmap for the size requested.
    for (int side : {16, 22, 24, 32, 48, 64}) {
        QPixmap pixmap(side, side);
        // A new QPixmap has undefined contents, so without this fill stray pixels could show
        // around the glyph.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::TextAntialiasing);
        QFont font(family());
        // Pixel size, unlike point size, does not depend on the screen's DPI, so the glyph grows
        // in step with the pixmap: 16 pixels in the smallest, 64 in the largest.
        font.setPixelSize(side);
        painter.setFont(font);
        // Text is drawn with the pen, so this sets the glyph's colour; a brush would have no
        // effect on it.
        painter.setPen(color);
        painter.drawText(pixmap.rect(), Qt::AlignCenter, text);
        // Painting ends before the icon takes the pixmap, so the drawing is finished and the
        // pixmap is no longer in use by a painter.
        painter.end();
        result.addPixmap(pixmap);
    }
    return result;
}
