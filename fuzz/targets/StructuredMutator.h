#pragma once
// Structure-aware mutation for the text formats: most mutations edit the input as its format
// sees it (a line, a word, an entry) and keep it well-formed, so most inputs reach the code
// behind the parser; one in ten is libFuzzer's own byte-level mutation, for the error paths.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace fuzz {

using Rng = std::mt19937;

inline int pick(Rng& rng, int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }

template <size_t N>
const char* pickOf(Rng& rng, const char* const (&names)[N]) {
    return names[pick(rng, static_cast<int>(N))];
}

// A decimal in [lo, hi] with up to three decimals now and then.
inline std::string decimal(Rng& rng, int lo, int hi) {
    std::string s = std::to_string(lo + pick(rng, hi - lo + 1));
    if (pick(rng, 3) == 0) s += "." + std::to_string(pick(rng, 1000));
    return s;
}

// Splits text into parts at sep (the separator stays out).
inline std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        if (c == sep) {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(part);
    return parts;
}

inline std::string join(const std::vector<std::string>& parts, const std::string& sep) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) out += (i ? sep : "") + parts[i];
    return out;
}

// Edits a list of parts: inserts a made one, replaces one, drops one, swaps two or repeats one.
inline void editParts(std::vector<std::string>& parts, Rng& rng, const std::function<std::string(Rng&)>& make) {
    const int what = parts.empty() ? 0 : pick(rng, 6);
    const size_t at = parts.empty() ? 0 : static_cast<size_t>(pick(rng, static_cast<int>(parts.size())));
    switch (what) {
    case 0:
    case 1: parts.insert(parts.begin() + static_cast<long>(parts.empty() ? 0 : at), make(rng)); break;
    case 2: parts[at] = make(rng); break;
    case 3: parts.erase(parts.begin() + static_cast<long>(at)); break;
    case 4: std::swap(parts[at], parts[static_cast<size_t>(pick(rng, static_cast<int>(parts.size())))]); break;
    default: parts.insert(parts.begin() + static_cast<long>(at), parts[at]); break;
    }
}

// The custom mutator's body: edit (text in, text out) nine times in ten, else libFuzzer's own.
inline size_t mutate(uint8_t* data, size_t size, size_t maxSize, unsigned seed,
                     const std::function<std::string(const std::string&, Rng&)>& edit) {
    Rng rng(seed);
    if (pick(rng, 10) == 0) return LLVMFuzzerMutate(data, size, maxSize);
    std::string out = edit(std::string(reinterpret_cast<const char*>(data), size), rng);
    if (out.size() > maxSize) out.resize(maxSize);
    std::memcpy(data, out.data(), out.size());
    return out.size();
}

} // namespace fuzz
