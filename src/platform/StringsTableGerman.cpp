/*
 * Holds the German texts in the same form as the English ones: a constant array, a compile-time
 * check of its key order and a function that returns a view of it. The order concerns the keys
 * alone, so umlauts and quotation marks in the texts have no bearing on where an entry belongs.
 * Placeholders are filled from left to right, so a German sentence has to take its arguments in
 * the order in which the caller passes them: "import_summary" prints its first number as imported,
 * the second as simplified and the third as skipped.
 */
#include "StringsTable.h"

#include <array>
#include <span>

namespace Strings {
// StringsTable.h declares only table(), so this function is declared here. The definition at the
// end, written as Strings::germanTable(), compiles only when the namespace already knows the name.
// A source file that calls it needs a matching declaration too, and since the compiler does not
// compare declarations across source files, a change to the signature has to be carried over by
// hand.
std::span<const Entry> germanTable();
} // namespace Strings

namespace {

using Strings::Entry;

// The German strings: the same keys as the English table, sorted the same way
// (a test compares the two key by key).
constexpr std::array kGerman = std::to_array<Entry>({
    {"%@", "%@"},
    {"%@ %@", "%@ %@"},
    {"%@ · %lldd/%lldd · %@", "%@ · %lldd/%lldd · %@"},
    {"%lld", "%lld"},
    {"%lld %@ %@", "%lld %@ %@"},
    {"about", "Über"},
    {"add_event", "Hinzufügen"},
    {"add_event_button", "Ereignis hinzufügen"},
    {"ago", "her"},
    {"app_description", "Zählt die Tage bis zu dem, was zählt."},
    {"app_name", "Kestrum"},
    {"back", "Zurück"},
    {"calendar_files", "Kalenderdateien"},
    {"choose_image", "Bild auswählen"},
    {"choose_sync_folder", "Sync-Ordner wählen…"},
    {"choose_sync_folder_title", "Einen Sync-Ordner wählen"},
    {"clear", "Suche leeren"},
    {"clone", "Duplizieren"},
    {"conflict_copy_unreadable", "Die Konfliktkopie „%@“ ließ sich nicht lesen und bleibt im Sync-Ordner: %@"},
    {"custom_progress", "Eigener Fortschritt"},
    {"daily", "Täglich"},
    {"data", "Daten"},
    {"date", "Datum"},
    {"day_plural", "Tage"},
    {"day_singular", "Tag"},
    {"days_ago", "vor %lld Tag"},
    {"days_ago_plural", "vor %lld Tagen"},
    {"days_remaining", "Verbleibende Tage"},
    {"delete", "Löschen"},
    {"edit", "Bearbeiten"},
    {"edit_date", "Ereignis bearbeiten"},
    {"event_details", "Details"},
    {"event_name", "Name"},
    {"example.com", "example.com"},
    {"export_calendar", "Kalender exportieren…"},
    {"export_failed", "Export fehlgeschlagen"},
    {"export_json", "JSON exportieren"},
    {"exported", "Ereignisse exportiert"},
    {"failed_to_encode", "Die Ereignisse konnten nicht kodiert werden"},
    {"favicon_invalid_url", "Das ist keine gültige Webadresse"},
    {"favicon_not_found", "Für diese Seite wurde kein Symbol gefunden"},
    {"fetch_favicon", "Website-Symbol"},
    {"general", "Allgemein"},
    {"icloud", "Sync-Ordner"},
    {"icloud_not_available",
     "Zum Synchronisieren einen Ordner wählen, den dein Sync-Programm teilt"},
    {"images", "Bilder"},
    {"import_failed", "Import fehlgeschlagen: keine gültige Ereignisdatei"},
    {"import_failed_reason", "Import fehlgeschlagen: %@"},
    {"import_files", "Ereignisse, Kalender und Kontakte"},
    {"import_json", "Importieren…"},
    {"import_save_failed", "Importiert, aber die Ereignisse konnten nicht gespeichert werden"},
    {"import_summary", "%lld importiert, %lld vereinfacht, %lld übersprungen"},
    {"imported", "Ereignisse importiert"},
    {"in_days", "in %lld Tag"},
    {"in_days_plural", "in %lld Tagen"},
    {"in_months", "in %lld Monat"},
    {"in_months_plural", "in %lld Monaten"},
    {"in_weeks", "in %lld Woche"},
    {"in_weeks_plural", "in %lld Wochen"},
    {"in_years", "in %lld Jahr"},
    {"in_years_plural", "in %lld Jahren"},
    {"json_files", "JSON-Dateien"},
    {"kestrum", "KESTRUM"},
    {"launch_at_login", "Beim Anmelden starten"},
    {"launch_at_login_failed", "Beim Anmelden starten ließ sich nicht ändern: %@"},
    {"load_failed", "Die Ereignisdatei „%@“ konnte nicht gelesen werden (%@). Sie wird vor dem nächsten Speichern beiseitegelegt."},
    {"local", "Lokal"},
    {"merged_added", "%lld hinzugefügt"},
    {"merged_changed", "%lld geändert"},
    {"merged_changes", "Änderungen von einem anderen Computer übernommen: %@"},
    {"merged_deleted", "%lld gelöscht"},
    {"month_plural", "Monate"},
    {"month_singular", "Monat"},
    {"monthly", "Monatlich"},
    {"months_ago", "vor %lld Monat"},
    {"months_ago_plural", "vor %lld Monaten"},
    {"new_date", "Neues Ereignis"},
    {"no_events_yet", "Noch keine Ereignisse"},
    {"no_results", "Keine Treffer"},
    {"not_a_date", "Kein Datum"},
    {"not_a_date_hint", "Kein Datum: als %@ oder %@ eingeben"},
    {"open", "Öffnen"},
    {"passed", "vergangen"},
    {"progress", "Fortschritt"},
    {"progress_day", "Tag"},
    {"progress_month", "Monat"},
    {"progress_quarter", "Quartal"},
    {"progress_week", "Woche"},
    {"progress_year", "Jahr"},
    {"quarterly", "Vierteljährlich"},
    {"quit_app", "Kestrum beenden"},
    {"remaining", "verbleibend"},
    {"remind_at", "Erinnern um"},
    {"reminder", "Erinnerung"},
    {"reminder_day_before", "1 Tag vorher"},
    {"reminder_none", "Keine"},
    {"reminder_on_day", "Am Tag selbst"},
    {"reminder_set_day_before", "Erinnerung: einen Tag vorher, %@"},
    {"reminder_set_on_day", "Erinnerung: am Tag selbst, %@"},
    {"reminder_set_week_before", "Erinnerung: eine Woche vorher, %@"},
    {"reminder_week_before", "1 Woche vorher"},
    {"reminders_save_failed", "Erinnerungen konnten nicht festgehalten werden: %@. Sie warten, bis es wieder geht."},
    {"reminders_while_away", "%lld Erinnerungen, während du weg warst"},
    {"remove", "Entfernen"},
    {"remove_image", "Bild entfernen"},
    {"repeat", "Wiederholen"},
    {"repeat_daily", "Täglich"},
    {"repeat_monthly", "Monatlich"},
    {"repeat_none", "Nie"},
    {"repeat_weekly", "Wöchentlich"},
    {"repeat_yearly", "Jährlich"},
    {"save", "Speichern"},
    {"save_failed", "Änderungen konnten nicht gespeichert werden: %@."},
    {"saved_again", "„%@“ wurde anderswo gelöscht, während Sie es bearbeitet haben, und wurde wieder gespeichert."},
    {"search", "Suchen"},
    {"settings", "Einstellungen"},
    {"settings_title", "Einstellungen"},
    {"sort", "Sortieren"},
    {"sort_earliest_first", "Früheste zuerst"},
    {"sort_latest_first", "Späteste zuerst"},
    {"sort_manual", "Manuell"},
    {"storage", "Speicherort"},
    {"switched_to_icloud", "Ereignisse liegen jetzt im Sync-Ordner"},
    {"switched_to_local", "Ereignisse liegen jetzt auf diesem Computer"},
    {"sync_folder_chosen", "Sync-Ordner: %@"},
    {"sync_folder_refused", "Sync-Ordner nicht geändert: %@"},
    {"text_icon_placeholder", "Emoji oder Symbol"},
    {"time_progress", "Zeitfortschritt"},
    {"today", "Heute"},
    {"tomorrow", "Morgen"},
    {"type_name", "Name des Ereignisses"},
    {"unit", "Einheit"},
    {"unit_day", "Tage"},
    {"unit_month", "Monate"},
    {"unit_week", "Wochen"},
    {"unit_year", "Jahre"},
    {"week_plural", "Wochen"},
    {"week_singular", "Woche"},
    {"weekly", "Wöchentlich"},
    {"weeks_ago", "vor %lld Woche"},
    {"weeks_ago_plural", "vor %lld Wochen"},
    {"year_plural", "Jahre"},
    {"year_singular", "Jahr"},
    {"yearly", "Jährlich"},
    {"years_ago", "vor %lld Jahr"},
    {"years_ago_plural", "vor %lld Jahren"},
    {"·", "·"},
});

// The check has the same name as the one beside the English table, but both sit in unnamed
// namespaces, so each belongs to its own source file and they do not clash when linked. This one
// looks at kGerman alone; it says nothing about whether the keys agree with another table.
constexpr bool isSortedAndUnique()
{
    // Each round looks back at entry i - 1, so the first one to test is the second entry.
    for (std::size_t i = 1; i < kGerman.size(); ++i) {
        // A key that is the beginning of another comes first, and "_" sorts below the small
        // letters. So "save" is followed by "save_failed" and then "saved_again", as "_" (0x5F) is
        // below "d" (0x64), and "import_failed_reason" stands before "import_files", as "a" is
        // below "i". A key listed twice fails here too, because neither copy is less than the
        // other.
        if (!(kGerman[i - 1].key < kGerman[i].key)) {
            return false;
        }
    }
    return true;
}

// Without this, a misplaced key would still compile, and a binary search could pass it by, so that
// the German text would be in the table and yet not be found.
static_assert(isSortedAndUnique(), "keep the German table sorted by key, without repeats");

} // namespace

// Unlike the array, this function has external linkage, which makes it the one way for other
// source files to reach the German entries.
std::span<const Strings::Entry> Strings::germanTable()
{
    // The array converts to a span of constant entries, a pointer and a length, so a call costs
    // next to nothing. As the data is fixed at compile time and never written, it can be read
    // before main() starts and from several threads without a lock.
    return kGerman;
}
