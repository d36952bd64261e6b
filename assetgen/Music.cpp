// The game's music: the background loop, the boost tune, the finish jingle and the flute loop.
#include "assetgen/Recipes.h"

#include "assetgen/Instruments.h"
#include "assetgen/Song.h"

namespace soundgen {

namespace {

// Bass, arpeggio, pad and drums under a chord per bar.
void Band(Song& s, const std::vector<Chord>& chords, double startBar, bool drums, float arpGain,
          uint32_t seed) {
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        // Position in beats, four to a bar. startBar may be fractional: FinishMusic uses that to
        // begin the band right after its fanfare.
        const double b0 = (startBar + double(bar)) * 4.0;
        const Chord& c = chords[bar];
        const double root = NoteHz(c.root);
        // Bass: root, octave bounce, root, fifth, octave.
        s.Note(Bass(root, s.Seconds(0.9)), b0, 0.55f);
        s.Note(Bass(root * 2, s.Seconds(0.4)), b0 + 1.5, 0.35f);
        s.Note(Bass(root, s.Seconds(0.9)), b0 + 2, 0.5f);
        s.Note(Bass(root * 1.5, s.Seconds(0.4)), b0 + 3, 0.35f);
        s.Note(Bass(root * 2, s.Seconds(0.4)), b0 + 3.5, 0.3f);
        // Arpeggio in eighths over two octaves.
        const std::vector<int> t = c.Tones(24);
        const int order[8] = {0, 1, 2, 3, 2, 1, 3, 1};
        for (int k = 0; k < 8; ++k) {
            const int i = order[k];
            const int midi = i == 3 ? t[0] + 12 : t[size_t(i)];
            // A separate seed per note keeps repeated plucks from sounding identical; bar 1, k = 2
            // gives seed + 10. With eight bars the plucks use offsets 0 to 63, below the ranges of
            // the claps, hats and shakers.
            s.Note(Pluck(NoteHz(midi), 0.45, seed + uint32_t(bar * 8 + size_t(k)), 0.55f), b0 + 0.5 * k,
                   arpGain);
        }
        std::vector<double> pad;
        for (int m : c.Tones(12)) pad.push_back(NoteHz(m));
        // At 128 bpm this is 1.78 s plus a 0.4 s release, longer than the 1.875 s bar, so
        // neighbouring chords blend.
        s.Note(Pad(pad, s.Seconds(3.8)), b0, 0.22f);
        // Skips the rest of the bar, so anything that should sound without drums has to come
        // before this line.
        if (!drums) continue;
        s.Hit(Kick(), b0, 0.9f);
        s.Hit(Kick(0.8f), b0 + 2, 0.8f);
        if (bar % 2 == 1) s.Hit(Kick(0.6f), b0 + 2.5, 0.5f);
        s.Hit(Clap(seed + 100 + uint32_t(bar)), b0 + 1, 0.45f);
        s.Hit(Clap(seed + 200 + uint32_t(bar)), b0 + 3, 0.45f);
        // The hats sit a quarter beat after the arpeggio's eighths, at 0.25, 0.75 and so on.
        for (int k = 0; k < 8; ++k)
            s.Hit(HiHat(false, seed + 300 + uint32_t(bar * 8 + size_t(k))), b0 + 0.5 * k + 0.25, 0.18f);
        for (int k = 0; k < 16; ++k)
            s.Hit(Shaker(seed + 500 + uint32_t(bar * 16 + size_t(k))), b0 + 0.25 * k, k % 2 ? 0.08f : 0.05f);
    }
}

void Tune(Song& s, const std::vector<MelodyNote>& notes, float gain, bool bell) {
    for (const MelodyNote& n : notes) {
        const double len = s.Seconds(n.length);
        // Bells ring on over the following notes, for at least 0.5 s, while leads are held a
        // little short to separate them. A half-beat note at 128 bpm lasts 0.234 s, which gives a
        // bell of 0.59 s and a lead held for 0.21 s.
        if (bell)
            s.Note(Bell(NoteHz(n.midi), std::max(0.5, len * 2.5), 0.8f), n.beat, gain);
        else
            s.Note(Lead(NoteHz(n.midi), len * 0.9, 2600.0f), n.beat, gain);
    }
}

}  // namespace

Sound Bgm() {
    // 16 bars at 128 bpm: exactly 30 s, played in a loop.
    Song s{128.0, {}, {}};
    const Chord D{50, false}, A{45, false}, Bm{47, true}, G{43, false}, Em{40, true};
    // Two calls of eight bars each, the second starting at bar 8, which is beat 32. The melody
    // halves below have to keep to the same split.
    Band(s, {D, A, Bm, G, D, A, G, A}, 0, true, 0.16f, 11);
    Band(s, {G, D, A, Bm, G, D, Em, A}, 8, true, 0.16f, 77);
    // Each entry gives the start beat, the length in beats and the note. A row covers one bar, to
    // line up with the chords above.
    const auto a = Melody(
        "0:1:A4 1:0.5:F#4 1.5:0.5:A4 2:1:D5 3:0.5:C#5 3.5:0.5:B4 "
        "4:1.5:A4 5.5:0.5:E4 6:1:C#5 7:1:A4 "
        "8:0.5:B4 8.5:0.5:C#5 9:1:D5 10:1:F#5 11:0.5:E5 11.5:0.5:D5 "
        "12:1.5:D5 13.5:0.5:B4 14:2:G4 "
        "16:1:A4 17:0.5:F#4 17.5:0.5:A4 18:1:D5 19:0.5:C#5 19.5:0.5:B4 "
        "20:0.5:A4 20.5:0.5:B4 21:1:C#5 22:1:E5 23:1:C#5 "
        "24:0.5:D5 24.5:0.5:C#5 25:1:B4 26:0.5:G4 26.5:0.5:A4 27:1:B4 "
        "28:2:A4 30:0.5:E4 30.5:0.5:F#4 31:0.5:G4 31.5:0.5:A4");
    const auto b = Melody(
        "0:1:B4 1:1:D5 2:1.5:G5 3.5:0.5:F#5 "
        "4:1:F#5 5:0.5:E5 5.5:0.5:D5 6:2:A4 "
        "8:1:C#5 9:1:E5 10:1:A5 11:0.5:G5 11.5:0.5:F#5 "
        "12:1.5:F#5 13.5:0.5:D5 14:2:B4 "
        "16:0.5:G4 16.5:0.5:A4 17:0.5:B4 17.5:0.5:D5 18:1:G5 19:0.5:F#5 19.5:0.5:E5 "
        "20:1:F#5 21:1:A5 22:0.5:F#5 22.5:0.5:E5 23:1:D5 "
        "24:1:E5 25:1:G5 26:1:B4 27:1:D5 "
        "28:1:C#5 29:0.5:E5 29.5:0.5:C#5 30:2:A4",
        32);
    Tune(s, a, 0.28f, false);
    Tune(s, a, 0.16f, true);
    Tune(s, b, 0.26f, false);
    Tune(s, b, 0.18f, true);
    // Little fills into each half.
    for (double beat : {31.0, 63.0}) {
        // Four sixteenths growing louder on the last beat of each half, leading into the cymbal at
        // beat 32 and into the loop's restart.
        s.Hit(Snare(901), beat, 0.3f);
        s.Hit(Snare(902), beat + 0.25, 0.35f);
        s.Hit(Snare(903), beat + 0.5, 0.4f);
        s.Hit(Snare(904), beat + 0.75, 0.45f);
    }
    s.Hit(Cymbal(1.8, 905), 0, 0.15f);
    s.Hit(Cymbal(1.8, 906), 32, 0.15f);
    // The length must be exactly the 64 beats of the song, or the pulse would stumble at the
    // repeat. The last pad starts at beat 60 (28.125 s) and releases until about 30.3 s, so sound
    // does run past the loop point.
    Buffer mix = WrapTail(s.Mixdown(0.18f), s.Seconds(64));
    SoftClip(mix, 1.1f);
    Normalize(mix, 0.65f);
    return {mix};
}

Sound FuryMusic() {
    // The boost lasts ten seconds: a driving tune of six bars at 160 bpm and a final hit.
    Song s{160.0, {}, {}};
    const Chord Em{40, true}, C{36, false}, D{38, false}, B{35, false};
    const std::vector<Chord> chords{Em, C, D, B, Em, C};
    for (size_t bar = 0; bar < chords.size(); ++bar) {
        const double b0 = double(bar) * 4.0;
        const Chord& c = chords[bar];
        // Eighths alternating between the root and its octave.
        for (int k = 0; k < 8; ++k)
            s.Note(Bass(NoteHz(c.root + (k % 2 ? 12 : 0)), s.Seconds(0.45)), b0 + 0.5 * k, 0.5f);
        for (int k = 0; k < 4; ++k) s.Hit(Kick(1.2f), b0 + k, 0.95f);
        s.Hit(Snare(700 + uint32_t(bar)), b0 + 1, 0.5f);
        s.Hit(Snare(710 + uint32_t(bar)), b0 + 3, 0.5f);
        for (int k = 0; k < 8; ++k)
            s.Hit(HiHat(k % 2 == 1, 720 + uint32_t(bar * 8 + size_t(k))), b0 + 0.5 * k + 0.25, 0.2f);
        // Sixteenth riff up the chord, an octave higher on the second half of the tune.
        const std::vector<int> t = c.Tones(bar >= 3 ? 36 : 24);
        const int riff[16] = {0, 1, 2, 1, 0, 1, 2, 3, 0, 1, 2, 1, 3, 2, 1, 0};
        for (int k = 0; k < 16; ++k) {
            const int midi = riff[k] == 3 ? t[0] + 12 : t[size_t(riff[k])];
            s.Note(Lead(NoteHz(midi), s.Seconds(0.22), 3800.0f), b0 + 0.25 * k, 0.17f);
        }
        std::vector<double> pad;
        for (int m : c.Tones(12)) pad.push_back(NoteHz(m));
        s.Note(Brass(NoteHz(c.root + 24), s.Seconds(1.8)), b0, 0.25f);
        s.Note(Pad(pad, s.Seconds(3.8), 2200.0f), b0, 0.2f);
    }
    // Four beats from beat 20, so the sweep peaks just as the final hit lands on beat 24.
    s.Note(Riser(s.Seconds(4), 733), 20, 0.3f);
    // Final hit on the downbeat after the sixth bar.
    std::vector<double> last;
    // The same chord the tune opened with. The brass and bass below play its root, 40, an octave
    // up (52) and an octave down (28).
    for (int m : Chord{40, true}.Tones(24)) last.push_back(NoteHz(m));
    s.Note(Pad(last, 0.6, 3000.0f), 24, 0.4f);
    s.Note(Brass(NoteHz(52), 0.5), 24, 0.4f);
    s.Note(Bass(NoteHz(28), 0.6), 24, 0.7f);
    s.Hit(Kick(1.3f), 24, 1.0f);
    s.Hit(Cymbal(1.0, 777), 24, 0.35f);
    Buffer mix = s.Mixdown(0.12f, 0.8f);
    // Beat 24 falls at 9 s, which leaves one second for the final hit. The length is fixed before
    // FadeOut, so that the fade lies on the real end and hides the cut.
    mix.resize(Samples(10.0), 0.0f);
    FadeOut(mix, 0.3);
    SoftClip(mix, 1.3f);
    Normalize(mix, 0.9f);
    return {mix};
}

Sound FinishMusic() {
    // A celebration for the dance on the score panel: fanfare, four bars of groove, and from
    // 8 s the closing cadence (leaving the end screen early jumps straight to it).
    Song s{128.0, {}, {}};
    // Half a second in beats, about 1.07 at 128 bpm; it shifts both the band and the melody.
    const double lead = 0.5 / (60.0 / 128.0);  // the fanfare takes half a second
    // Ta-da.
    for (int m : {67, 71, 74, 79}) s.Note(Brass(NoteHz(m), 0.4), 0, 0.25f);
    s.Hit(Cymbal(1.2, 41), 0, 0.3f);
    const Chord G{43, false}, C{48, false}, Em{40, true}, D{50, false};
    // Four bars last 7.5 s, so after the half-second fanfare the groove ends exactly at 8 s, where
    // the cadence starts. Changing the tempo or the number of bars breaks that match.
    Band(s, {G, C, Em, D}, lead / 4.0, true, 0.18f, 51);
    const auto m = Melody(
        "0:0.5:D5 0.5:0.5:G5 1:0.5:B5 1.5:0.5:G5 2:1:D6 3:1:B5 "
        "4:0.5:C6 4.5:0.5:B5 5:0.5:A5 5.5:0.5:G5 6:1:E5 7:1:G5 "
        "8:0.5:B5 8.5:0.5:G5 9:0.5:E5 9.5:0.5:G5 10:1:B5 11:1:E6 "
        "12:1:D6 13:0.5:C6 13.5:0.5:B5 14:1:A5 15:1:F#5",
        lead);
    Tune(s, m, 0.22f, false);
    Tune(s, m, 0.2f, true);
    // From 8 s: D7 to G, then the last chord rings out.
    const double endBeat = 8.0 / (60.0 / 128.0);
    // D, F sharp, A and C pull towards the G major chord one beat later; 0.35 s keeps them shorter
    // than that beat of 0.47 s.
    for (int mm : {62, 66, 69, 72}) s.Note(Brass(NoteHz(mm), 0.35), endBeat, 0.22f);
    s.Hit(Kick(), endBeat, 0.9f);
    s.Hit(Snare(61), endBeat + 0.75, 0.4f);
    for (int mm : {67, 71, 74, 79}) s.Note(Brass(NoteHz(mm), 1.6), endBeat + 1, 0.24f);
    const int sparkle[4] = {79, 83, 86, 91};
    // G, B, D and G climb in sixteenths over the last chord. The final bell starts near 8.8 s and
    // rings until about 11.4 s, inside the 12 s kept below.
    for (int k = 0; k < 4; ++k) s.Note(Bell(NoteHz(sparkle[k]), 2.6, 0.7f), endBeat + 1 + 0.25 * k, 0.14f);
    s.Note(Bass(NoteHz(31), 1.6), endBeat + 1, 0.7f);
    s.Hit(Kick(1.2f), endBeat + 1, 1.0f);
    s.Hit(Cymbal(2.5, 62), endBeat + 1, 0.35f);
    Buffer mix = s.Mixdown(0.2f);
    mix.resize(Samples(12.0), 0.0f);
    FadeOut(mix, 0.8);
    SoftClip(mix, 1.1f);
    Normalize(mix, 0.9f);
    return {mix};
}

Sound FluteLoop() {
    // A high trill over the finish run (played slowed and low); one 3 s loop.
    Buffer b;
    const int a = Midi("A5"), c = Midi("C6"), e = Midi("E6");
    const int pattern[12] = {a, c, a, c, e, c, a, c, a, e, c, e};
    // Twelve steps of 0.25 s fill the 3 s loop. Each note runs 0.34 s with its tail, so it
    // overlaps the next.
    for (int k = 0; k < 12; ++k)
        MixInto(b, Flute(NoteHz(pattern[k]), 0.24, 300 + uint32_t(k)), 0.25 * k, 0.5f);
    MixInto(b, Flute(NoteHz(Midi("A4")), 2.9, 350), 0.0, 0.25f);
    Reverb(b, 0.9f, 0.5f, 0.2f);
    // The last trill note ends near 3.09 s and the reverb rings longer, so the tail has to be
    // dealt with before the loop is cut at 3 s. The level is set afterwards, on the finished loop.
    Buffer loop = WrapTail(b, 3.0);
    Normalize(loop, 0.25f);
    return {loop};
}

// Four rising major chords on C, F, G and the higher C, each built from offsets 0, 4 and 7. The
// first three are short stabs and the fourth is held for a second under bells and a cymbal.
Sound WorldUnlocked() {
    Buffer b;
    const double step = 0.16;
    const int notes[4] = {60, 65, 67, 72};
    for (int k = 0; k < 4; ++k) {
        for (int off : {0, 4, 7})
            MixInto(b, Brass(NoteHz(notes[k] + off), k == 3 ? 1.0 : 0.13), step * k, 0.25f);
        MixInto(b, Kick(0.7f), step * k, 0.3f);
    }
    // 0.48 is step * 3, the start of the held chord, written out as a number, so it has to change
    // along with step. The pitches cycle through 84, 88 and 92 twice.
    for (int k = 0; k < 6; ++k) MixInto(b, Bell(NoteHz(84 + (k % 3) * 4), 1.4, 0.8f), 0.48 + 0.07 * k, 0.18f);
    MixInto(b, Cymbal(1.6, 81), step * 3, 0.35f);
    // Reverb comes before the fade so that its tail fades out too.
    Reverb(b, 1.3f, 0.4f, 0.25f);
    FadeOut(b, 0.3);
    Normalize(b, 0.37f);
    return {b};
}

}  // namespace soundgen
