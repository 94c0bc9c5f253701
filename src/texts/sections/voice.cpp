// Voice section: the voice-message window's rows, recorder and messages (Talvane, Lorvik, Dustan).
#include "texts/sections/section_data.h"

namespace texts::sections {
namespace {

constexpr NamedText kNamedTexts[] = {
    {"Save All New Audio", "saveAllAudio_str"},
    {"Info", "info_str"},
    {"Wrong audio file format. The file must be PCM, 8 bit, 8000 Hz, mono.", "WrongAudioFormat"},
    {"The audio file is corrupted.", "WrongCorruptedFile"},
    {"Failed to open the file.", "FailOpenFile"},
    {"An audio recording device cannot be found", "noRecordingDevice_str"},
    {"Error: Cannot upload full .wav file. System will cut off the last XX seconds. Proceed?", "errorWavFile_str"},
    {"Recording", "RecordingStr"},
    {"Stopped", "Stopped"},
    {"Playing", "PlayingStr"},
    {"The audio file could not be read from the device.", "un_read_data"},
    {"Failed to read or write the audio file: the device does not answer.", "FailedReadWriteData"},
    {"Upload at least one WAV file first.", "uploadAtLeastOneWav_str"},
    {"Unable to proceed. Try to reload configuration from device.", "reloadConfiguration_str"},
    {"Failed to write to a file when decoding.", "decodeWriteFailed_str"},
};

} // namespace

const SectionData kVoice{{}, {}, kNamedTexts};

} // namespace texts::sections
