// br_save_check --data-dir DIR [--journal FILE --killed-at SECONDS]
// Prints one JSON object: whether the save file reads whole, how many files were set aside,
// every entry decoded, values no sequence of play could produce, and, given the journal the
// game kept (BAZAAR_RUNNER_SAVE_JOURNAL), whether the disk holds a state the game held and
// how long before the kill (steady-clock seconds) its first unsaved change was made.
// Exit code 0 when it could check, 2 on bad arguments. Changes nothing on disk.
#include "engine/core/Log.h"
#include "engine/prefs/DurableFile.h"
#include "engine/prefs/PreferenceFileParser.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/services/SaveAudit.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    std::string dataDir, journal;
    double killedAt = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--data-dir") dataDir = argv[i + 1];
        else if (a == "--journal") journal = argv[i + 1];
        else if (a == "--killed-at") killedAt = std::strtod(argv[i + 1], nullptr);
        else {
            std::fprintf(stderr, "br_save_check: unknown flag %s\n", a.c_str());
            return 2;
        }
    }
    if (dataDir.empty()) {
        std::fprintf(stderr, "usage: br_save_check --data-dir DIR [--journal FILE --killed-at SECONDS]\n");
        return 2;
    }
    engine::Log::setStderr(false);
    nlohmann::ordered_json out;
    const std::string path = dataDir + "/" + engine::PreferenceStore::fileName;
    std::string text, error;
    const auto status = engine::DurableFile::readChecked(path, text, error, engine::PreferenceStore::maxFileBytes);
    game::SaveAudit::Entries disk;
    bool readable = status == engine::DurableFile::ReadStatus::Missing;
    if (status == engine::DurableFile::ReadStatus::Ok) {
        const auto parsed = engine::PreferenceFileParser::parse(text);
        readable = parsed.whole && parsed.dropped == 0 && !parsed.trailingText && !text.empty();
        if (!readable) error = parsed.whole ? "bad entries or junk after the data" : parsed.error;
        for (const auto& [k, v] : parsed.entries) disk[k] = v;
    }
    out["file"] = status == engine::DurableFile::ReadStatus::Missing ? "missing" : "present";
    out["readable"] = readable;
    if (!readable) out["error"] = error;
    int setAside = 0;
    bool tempLeft = false;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dataDir, ec)) {
        const std::string name = e.path().filename().string();
        if (name.find(".corrupt-") != std::string::npos || name.find(".blocked-") != std::string::npos) ++setAside;
        if (engine::DurableFile::isTempName(name, engine::PreferenceStore::fileName)) tempLeft = true;
    }
    out["setAside"] = setAside;
    out["tempLeft"] = tempLeft;
    out["entries"] = disk.size();

    const game::SaveAudit::Report report = game::SaveAudit::audit(disk);
    out["values"] = report.values;
    out["undecodable"] = report.undecodable;
    out["unknown"] = report.unknown;
    out["impossible"] = report.impossible;

    if (!journal.empty()) {
        std::string journalText;
        std::vector<game::SaveAudit::Change> changes;
        // A journal of a fast run holds a line per change: far more than any save.
        constexpr size_t maxJournalBytes = size_t(4) << 30;
        if (engine::DurableFile::readChecked(journal, journalText, error, maxJournalBytes) !=
                engine::DurableFile::ReadStatus::Ok ||
            !game::SaveAudit::readJournal(journalText, changes, error)) {
            out["journalError"] = error;
        } else {
            const game::SaveAudit::Match m = game::SaveAudit::match(changes, disk, killedAt);
            out["changes"] = changes.size();
            out["matchesJournal"] = m.found;
            out["lagSeconds"] = m.lagSeconds;
            out["coinsLost"] = m.coinsLost;
        }
    }
    std::puts(out.dump().c_str());
    return 0;
}
