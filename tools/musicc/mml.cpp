// Our MML dialect: parsing into note events.
#include "musicc/mml.hpp"

#include <cctype>
#include <cmath>
#include <map>

#include "datakit/text.hpp"

namespace musicc {

using datakit::fail;
using datakit::SourcePos;

namespace {

// Turns a song source into a flat list of timed notes. readSong first takes in the header
// statements and joins the note lines of each part, then runs parse over each part's text with a
// fresh PartState. parse reads one command at a time through a Cursor, calls itself for repeats,
// and hands notes and chords to play, which appends them to the song's shared list and moves the
// beat on. Last, the loop marks are checked against each other and against the declared intro
// length.
struct Cursor {
    // Held by reference, so the text must outlive the cursor.
    const std::string& s;
    std::size_t i = 0;
    // Stays the same for the whole text: errors name the line where the part's notes begin, even
    // when the fault is in a later joined line.
    SourcePos pos;
    bool done() const { return i >= s.size(); }
    char peek() const { return done() ? '\0' : s[i]; }
    // Returns the fallback without moving when no digit stands here, so callers pass a value they
    // can tell from a real one, or a default. A sign is not read.
    int number(int fallback) {
        if (done() || !std::isdigit(static_cast<unsigned char>(s[i]))) return fallback;
        int v = 0;
        while (!done() && std::isdigit(static_cast<unsigned char>(s[i]))) v = v * 10 + (s[i++] - '0');
        return v;
    }
};

// Semitones above C. With the octave they give the MIDI key: o4 c is (4 + 1) * 12 + 0 = 60, o4 a
// is 69.
const std::map<char, int> kSemitone = {{'c', 0}, {'d', 2}, {'e', 4}, {'f', 5}, {'g', 7}, {'a', 9}, {'b', 11}};

// Repeats run on the same state, so what a body changes stays changed: [c>]3 climbs an octave on
// each pass. A negative loopBeat means that no mark has been met yet.
struct PartState {
    int octave = 4, velocity = 100, gate = 7, channel = 0;
    double defLength = 1.0;  // quarter notes
    double beat = 0;
    bool tie = false;
    double loopBeat = -1;
    std::vector<NoteEvent>* out;
};

// Each dot adds half of what was added before: "4." is 1 + 0.5 = 1.5 beats, "8.." is 0.5 + 0.25 +
// 0.125 = 0.875. Without a number the dots lengthen the default instead.
double readLength(Cursor& c, double def) {
    int n = c.number(0);
    double len = n ? 4.0 / n : def;
    double add = len;
    while (c.peek() == '.') {
        ++c.i;
        add /= 2;
        len += add;
    }
    return len;
}

void play(PartState& st, const std::vector<int>& keys, double len, bool tieNext) {
    for (int key : keys) {
        // A key outside the MIDI range is dropped, but its time still passes.
        if (key < 0 || key > 127) continue;
        // A tie extends the note that the previous event started on the same key.
        bool extended = false;
        if (st.tie) {
            for (auto it = st.out->rbegin(); it != st.out->rend(); ++it) {
                // The list also holds the notes of earlier parts, so the channel must match as
                // well as the key and the end. Beats are sums of fractions, hence the tolerance.
                if (it->channel == st.channel && it->key == key && std::fabs(it->beat + it->length - st.beat) < 1e-9) {
                    it->length = st.beat + len * st.gate / 8.0 - it->beat;
                    extended = true;
                    break;
                }
            }
        }
        // A note with a tie after it is stored ungated so that its end meets the next beat, where
        // the search above looks for it. With q7, c4&c8 from beat 0 is first stored with length 1,
        // then stretched to 1 + 0.5 * 7 / 8 = 1.4375.
        if (!extended) st.out->push_back({st.beat, len * (tieNext ? 1.0 : st.gate / 8.0), st.channel, key, st.velocity});
    }
    // The gate shortens only the sound; the next event starts after the full length.
    st.beat += len;
    st.tie = tieNext;
}

void parse(Cursor& c, PartState& st, int depth) {
    while (!c.done()) {
        char ch = static_cast<char>(std::tolower(static_cast<unsigned char>(c.peek())));
        // Tested before the lower-cased letter is used, because 'l' sets the default length. All
        // other commands may be written in either case.
        if (c.peek() == 'L') {
            ++c.i;
            if (st.loopBeat >= 0) fail(c.pos, "two loop marks in one part");
            st.loopBeat = st.beat;
            continue;
        }
        ++c.i;
        // Blanks and bars separate commands but may not split one: in "c 4" the note takes the
        // default length and the lone 4 is then an error.
        if (ch == ' ' || ch == '\t' || ch == '|') continue;
        if (kSemitone.count(ch) || ch == 'n' || ch == '(' || ch == 'r') {
            std::vector<int> keys;
            auto one = [&](char name) {
                int k = (st.octave + 1) * 12 + kSemitone.at(name);
                while (c.peek() == '+' || c.peek() == '#' || c.peek() == '-') k += (c.s[c.i++] == '-') ? -1 : 1;
                return k;
            };
            if (ch == 'n') {
                // All digits go to the key, so a key by number takes its length from 'l', with
                // dots if any follow.
                keys.push_back(c.number(-1));
                if (keys.back() < 0 || keys.back() > 127) fail(c.pos, "n needs a key 0..127");
            } else if (ch == '(') {
                int octave = st.octave;  // octave steps inside a chord do not outlast it
                while (!c.done() && c.peek() != ')') {
                    char k = static_cast<char>(std::tolower(static_cast<unsigned char>(c.s[c.i++])));
                    if (k == '>') { ++st.octave; continue; }
                    if (k == '<') { --st.octave; continue; }
                    if (!kSemitone.count(k)) fail(c.pos, std::string("unexpected '") + k + "' in a chord");
                    keys.push_back(one(k));
                }
                if (c.done()) fail(c.pos, "chord without ')'");
                ++c.i;
                st.octave = octave;
            } else if (ch != 'r') {
                keys.push_back(one(ch));
            }
            double len = readLength(c, st.defLength);
            bool tie = false;
            if (c.peek() == '&') {
                ++c.i;
                tie = true;
            }
            if (ch == 'r') {
                // A rest ends a tie; an '&' written after it is read but has no effect.
                st.beat += len;
                st.tie = false;
            } else {
                play(st, keys, len, tie);
            }
        } else if (ch == 'o') {
            st.octave = c.number(-1);
            // Only 'o' is checked here; where '>' and '<' lead to keys out of range, play drops
            // them.
            if (st.octave < 0 || st.octave > 9) fail(c.pos, "octave 0..9");
        } else if (ch == '>') ++st.octave;
        else if (ch == '<') --st.octave;
        else if (ch == 'l') {
            int n = c.number(0);
            if (!n) fail(c.pos, "l needs a length");
            double len = 4.0 / n, add = len;
            while (c.peek() == '.') ++c.i, add /= 2, len += add;
            st.defLength = len;
        } else if (ch == 'v') {
            st.velocity = c.number(-1);
            if (st.velocity < 0 || st.velocity > 127) fail(c.pos, "velocity 0..127");
        } else if (ch == 'q') {
            st.gate = c.number(-1);
            if (st.gate < 1 || st.gate > 8) fail(c.pos, "gate 1..8");
        } else if (ch == '[') {
            std::size_t start = c.i;
            int level = 1;
            std::size_t j = start;
            // Finds the bracket that closes this one, counting inner pairs, and stops just past
            // it. For "[c[d]2]3" the body is "c[d]2" and the count 3.
            for (; j < c.s.size() && level; ++j) level += c.s[j] == '[' ? 1 : c.s[j] == ']' ? -1 : 0;
            if (level) fail(c.pos, "'[' without ']'");
            std::string body = c.s.substr(start, j - 1 - start);
            c.i = j;
            // Without a count the body plays twice; a count of 0 skips it.
            int times = c.number(2);
            if (depth > 8) fail(c.pos, "repeats nested too deeply");
            for (int k = 0; k < times; ++k) {
                Cursor inner{body, 0, c.pos};
                parse(inner, st, depth + 1);
            }
        } else {
            fail(c.pos, std::string("unexpected '") + c.s[c.i - 1] + "' in the notes");
        }
    }
}

}  // namespace

// Parsing waits until the whole source is read, so a part's notes may be spread over several
// lines, with octave, ties and open repeats carrying over. A part must be declared before its
// first line of notes.
Song readSong(const std::string& path) {
    Song song;
    std::map<std::string, std::size_t> byName;
    std::vector<std::pair<SourcePos, std::string>> bodies;
    std::vector<SourcePos> partPos;
    for (const auto& line : datakit::readSource(path)) {
        const auto& t = line.tokens;
        const auto& pos = line.pos;
        if (t[0] == "tempo" && t.size() == 2) {
            song.tempo = datakit::toFloat(pos, t[1]);
            if (song.tempo < 30 || song.tempo > 300) fail(pos, "tempo 30..300");
        } else if (t[0] == "loopms" && t.size() == 2) {
            song.loopMs = static_cast<int>(datakit::toInt(pos, t[1], 0, 600000));
        } else if (t[0] == "once" && t.size() == 1) {
            song.once = true;
        } else if (t[0] == "part" && t.size() >= 4 && t.size() <= 7) {
            Part p;
            p.name = t[1];
            p.channel = static_cast<int>(datakit::toInt(pos, t[2], 0, 15));
            p.program = static_cast<int>(datakit::toInt(pos, t[3], 0, 127));
            if (t.size() > 4) p.volume = static_cast<int>(datakit::toInt(pos, t[4], 0, 127));
            if (t.size() > 5) p.pan = static_cast<int>(datakit::toInt(pos, t[5], 0, 127));
            if (t.size() > 6) p.reverb = static_cast<int>(datakit::toInt(pos, t[6], 0, 127));
            if (byName.count(p.name)) fail(pos, "part '" + p.name + "' is declared twice");
            byName[p.name] = song.parts.size();
            song.parts.push_back(p);
            partPos.push_back(pos);
        } else if (t[0].size() > 1 && t[0].back() == ':') {
            std::string name = t[0].substr(0, t[0].size() - 1);
            auto it = byName.find(name);
            if (it == byName.end()) fail(pos, "unknown part '" + name + "'");
            std::string notes = line.text.substr(line.text.find(':') + 1);
            Part& p = song.parts[it->second];
            // The blank keeps the digits at the end of one line from running into those that start
            // the next.
            p.text += " " + notes;
            if (!p.textLine) p.textLine = pos.line;
        } else {
            fail(pos, "unknown statement '" + t[0] + "'");
        }
    }
    if (song.parts.empty()) fail(SourcePos{path, 1}, "a song needs at least one part");
    for (std::size_t i = 0; i < song.parts.size(); ++i) {
        Part& p = song.parts[i];
        PartState st;
        st.channel = p.channel;
        st.out = &song.notes;
        // A part without notes is reported at its declaration.
        Cursor c{p.text, 0, SourcePos{path, p.textLine ? p.textLine : partPos[i].line}};
        parse(c, st, 0);
        song.endBeat = std::max(song.endBeat, st.beat);
        if (song.once) {
            if (st.loopBeat >= 0) fail(c.pos, "a track played once has no loop mark");
            continue;
        }
        if (st.loopBeat < 0) fail(c.pos, "part '" + p.name + "' has no loop mark L");
        // The player jumps back to a single position for the whole track, so the parts must agree
        // on the beat.
        if (song.loopBeat >= 0 && std::fabs(song.loopBeat - st.loopBeat) > 1e-9)
            fail(c.pos, "part '" + p.name + "' puts its loop mark at another beat than the parts before");
        song.loopBeat = st.loopBeat;
        (void)bodies;
    }
    if (!song.once) {
        if (song.loopMs < 0) fail(SourcePos{path, 1}, "a looping track needs 'loopms'");
        // 16 beats at tempo 120 are 16 * 60000 / 120 = 8000 ms, which loopms must match to within
        // 1 ms.
        double markMs = song.loopBeat * 60000.0 / song.tempo;
        if (std::fabs(markMs - song.loopMs) > 1.0)
            fail(SourcePos{path, 1}, "the loop mark falls at " + std::to_string(markMs) + " ms, not at loopms " +
                                         std::to_string(song.loopMs));
    }
    // The notes stand part after part, not in order of time; a caller that plays them has to sort.
    return song;
}

}  // namespace musicc
