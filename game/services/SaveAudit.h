#pragma once
// Checks a saved state from outside the game (the kill test, the soak): every entry decodes
// as its key's type, no value lies outside what the game can write, related keys agree, and
// the state on disk is one the game actually held, no older than the store's flush delay.
// Works on the process's preference store as scratch: use it in tools and tests only.
#include <map>
#include <string>
#include <vector>

namespace game {

class SaveAudit {
public:
    // Raw entries as the file holds them: stored name -> stored text.
    using Entries = std::map<std::string, std::string>;

    // What the entries say.
    struct Report {
        // Decoded values of the known keys present, as texts ("12", "2.5", "Friday, ...").
        std::map<std::string, std::string> values;
        // Entries under a known key's name whose value does not decode as that key's type,
        // and entries that decode under no key at all.
        std::vector<std::string> undecodable;
        // Entries that decode but belong to no known key (a key added without a table entry).
        int unknown = 0;
        // Values no sequence of the game's actions could produce, each with why.
        std::vector<std::string> impossible;
    };

    // One change of the store, as the journal records it.
    struct Change {
        double time = 0;
        // "load" (entries holds the whole state), "write", "delete", "deleteAll" or "flushed".
        std::string op;
        std::string key, value;
        Entries entries;
    };

    // How the state on disk relates to what the game held.
    struct Match {
        // True when the disk holds exactly a state the game held at some moment.
        bool found = false;
        // Seconds between the first change missing from the disk and the kill (0: none missing).
        double lagSeconds = 0;
        // Coins the game held at the kill minus coins on disk (what the kill cost; may be < 0).
        long long coinsLost = 0;
    };

    // Decodes and checks raw entries.
    static Report audit(const Entries& entries);
    // Parses a journal's text (one JSON record per line; a torn last line is ignored).
    static bool readJournal(const std::string& text, std::vector<Change>& changes, std::string& error);
    // Finds the latest state of the journal equal to the disk's and how stale it is at killedAt.
    static Match match(const std::vector<Change>& changes, const Entries& disk, double killedAt);
};

} // namespace game
