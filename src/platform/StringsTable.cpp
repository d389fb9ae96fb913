/*
 * Holds the English texts as a constant array and hands it out as a read-only view. The array is
 * built at compile time and its size follows from the entries, so a new text needs only its own
 * line at the right place. A compile-time check walks the keys and stops the build when one is out
 * of order or repeated, because the lookup by binary search could then miss a key that is present.
 * Texts may repeat freely, as "Daily" does under both "daily" and "repeat_daily".
 */
#include "StringsTable.h"

#include <algorithm>
#include <array>

namespace {

using Strings::Entry;

// Keep sorted by key (byte order); a static_assert below checks it.
constexpr std::array kEntries = std::to_array<Entry>({
    {"%@", "%@"},
    {"%@ %@", "%@ %@"},
    {"%@ · %lldd/%lldd · %@", "%@ · %lldd/%lldd · %@"},
    {"%lld", "%lld"},
    {"%lld %@ %@", "%lld %@ %@"},
    {"about", "About"},
    {"add_event", "Add"},
    {"add_event_button", "Add Event"},
    {"ago", "ago"},
    {"app_description", "Count the days to what matters."},
    {"app_name", "Kestrum"},
    {"back", "Back"},
    {"choose_image", "Choose Image"},
    {"choose_sync_folder", "Choose Sync Folder…"},
    {"choose_sync_folder_title", "Choose a Sync Folder"},
    {"clear", "Clear"},
    {"clone", "Duplicate"},
    {"custom_progress", "Custom Progress"},
    {"daily", "Daily"},
    {"data", "Data"},
    {"date", "Date"},
    {"day_plural", "days"},
    {"day_singular", "day"},
    {"days_ago", "%lld day ago"},
    {"days_ago_plural", "%lld days ago"},
    {"days_remaining", "Days remaining"},
    {"delete", "Delete"},
    {"edit", "Edit"},
    {"edit_date", "Edit Event"},
    {"event_details", "Details"},
    {"event_name", "Name"},
    {"example.com", "example.com"},
    {"export_failed", "Export failed"},
    {"export_json", "Export JSON"},
    {"exported", "Events exported"},
    {"failed_to_encode", "Could not encode the events"},
    {"favicon_invalid_url", "That is not a valid web address"},
    {"favicon_not_found", "No icon found for that site"},
    {"fetch_favicon", "Website Icon"},
    {"general", "General"},
    {"icloud", "Sync Folder"},
    {"icloud_not_available", "To sync, choose a folder that your sync app shares"},
    {"images", "Images"},
    {"import_failed", "Import failed: not a valid event file"},
    {"import_json", "Import JSON"},
    {"import_save_failed", "Imported, but the events could not be saved"},
    {"imported", "Events imported"},
    {"in_days", "in %lld day"},
    {"in_days_plural", "in %lld days"},
    {"in_months", "in %lld month"},
    {"in_months_plural", "in %lld months"},
    {"in_weeks", "in %lld week"},
    {"in_weeks_plural", "in %lld weeks"},
    {"in_years", "in %lld year"},
    {"in_years_plural", "in %lld years"},
    {"json_files", "JSON files"},
    {"kestrum", "KESTRUM"},
    {"launch_at_login", "Launch at Login"},
    {"launch_at_login_failed", "Launch at login could not be changed: %@"},
    {"local", "Local"},
    {"month_plural", "months"},
    {"month_singular", "month"},
    {"monthly", "Monthly"},
    {"months_ago", "%lld month ago"},
    {"months_ago_plural", "%lld months ago"},
    {"new_date", "New Event"},
    {"no_events_yet", "No Events Yet"},
    {"no_results", "No Results"},
    {"not_a_date", "Not a date"},
    {"not_a_date_hint", "Not a date: type it as %@ or %@"},
    {"passed", "passed"},
    {"progress", "Progress"},
    {"progress_day", "Day"},
    {"progress_month", "Month"},
    {"progress_quarter", "Quarter"},
    {"progress_week", "Week"},
    {"progress_year", "Year"},
    {"quarterly", "Quarterly"},
    {"quit_app", "Quit Kestrum"},
    {"remaining", "remaining"},
    {"reminder", "Reminder"},
    {"reminder_day_before", "1 day before"},
    {"reminder_none", "None"},
    {"reminder_on_day", "On the day"},
    {"reminder_week_before", "1 week before"},
    {"reminders_while_away", "%lld reminders while you were away"},
    {"remove", "Remove"},
    {"remove_image", "Remove Image"},
    {"repeat", "Repeat"},
    {"repeat_daily", "Daily"},
    {"repeat_monthly", "Monthly"},
    {"repeat_none", "Never"},
    {"repeat_weekly", "Weekly"},
    {"repeat_yearly", "Yearly"},
    {"save", "Save"},
    {"search", "Search"},
    {"settings", "Settings"},
    {"settings_title", "Settings"},
    {"sort", "Sort"},
    {"sort_earliest_first", "Earliest First"},
    {"sort_latest_first", "Latest First"},
    {"sort_manual", "Manual"},
    {"storage", "Storage"},
    {"switched_to_icloud", "Now storing events in the sync folder"},
    {"switched_to_local", "Now storing events on this computer"},
    {"sync_folder_chosen", "Sync folder: %@"},
    {"text_icon_placeholder", "Emoji or symbol"},
    {"time_progress", "Time Progress"},
    {"today", "Today"},
    {"tomorrow", "Tomorrow"},
    {"type_name", "Event name"},
    {"unit", "Unit"},
    {"unit_day", "Days"},
    {"unit_month", "Months"},
    {"unit_week", "Weeks"},
    {"unit_year", "Years"},
    {"week_plural", "weeks"},
    {"week_singular", "week"},
    {"weekly", "Weekly"},
    {"weeks_ago", "%lld week ago"},
    {"weeks_ago_plural", "%lld weeks ago"},
    {"year_plural", "years"},
    {"year_singular", "year"},
    {"yearly", "Yearly"},
    {"years_ago", "%lld year ago"},
    {"years_ago_plural", "%lld years ago"},
    {"·", "·"},
});

// Compares each key with the one before it. Neighbours are enough: when every key is smaller than
// the next, the order carries through the whole table, and two equal keys cannot hide further
// apart. It has to stay constexpr, since the static_assert below runs it during compilation.
constexpr bool isSortedAndUnique()
{
    // Starting at 1 keeps i - 1 from wrapping below zero; a table with no entry or just one skips
    // the loop and counts as sorted.
    for (std::size_t i = 1; i < kEntries.size(); ++i) {
        // The negated "less than" rejects equal keys as well as swapped ones. The comparison goes
        // byte by byte, not by dictionary rules: "day_singular" stands before "days_ago" because
        // "_" (0x5F) is below "s" (0x73), and "·" comes last because its first UTF-8 byte, 0xC2,
        // is above every ASCII character.
        if (!(kEntries[i - 1].key < kEntries[i].key)) {
            return false;
        }
    }
    return true;
}

// The message does not name the offending pair, so after a failed build look at the entries added
// or renamed last.
static_assert(isSortedAndUnique(), "keep the strings table sorted by key, without repeats");

} // namespace

std::span<const Strings::Entry> Strings::table()
{
    // The view copies nothing. It stays valid for the whole run because the array and the literals
    // its entries point to have static storage, so callers may keep the span or a single entry's
    // text.
    return kEntries;
}
