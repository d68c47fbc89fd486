// Our MML dialect: a track header and one line of notes per part.
//
//   tempo BPM                      beats per minute (a beat is a quarter note)
//   loopms MS                      the intro length in ms; the loop mark 'L' of every part must fall there
//                                  (the table that plays the track loops back to this position)
//   once                           the track plays once: no loop mark, the tail rings out
//   part NAME CHANNEL PROGRAM [VOLUME [PAN [REVERB]]]   starts a part on a MIDI channel with a GM program
//   NAME: MML...                   appends notes to a part (several lines per part are joined)
//
// Notes: c d e f g a b, then + or # (sharp) or - (flat), then a length (1 2 4 8 16 32, dots allowed);
// r rest; n60 a key by number; o4 octave; > and < octave up and down; l8 default length; v100 velocity;
// q7 gate (eighths of the length that sound); & ties the next note; [ ... ]3 repeats; L the loop mark;
// chords as (ceg)4.
#pragma once

#include <string>
#include <vector>

namespace musicc {

struct NoteEvent {
    double beat;      // start, in quarter notes
    double length;    // sounding length, in quarter notes
    int channel, key, velocity;
};

struct Part {
    std::string name;
    int channel = 0, program = 0, volume = 100, pan = 64, reverb = 40;
    std::string text;
    int textLine = 0;
};

struct Song {
    double tempo = 120;
    int loopMs = -1;
    bool once = false;
    std::vector<Part> parts;
    std::vector<NoteEvent> notes;
    double loopBeat = -1;  // where the parts put L (all the same)
    double endBeat = 0;    // the longest part's end
};

Song readSong(const std::string& path);

}  // namespace musicc
