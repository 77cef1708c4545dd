#include "model/DriverModel.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

#include "model/internal/DriverSteps.h"
#include "model/internal/DriverTables.h"
#include "sound/Errors.h"
#include "sound/TrackTable.h"

namespace veltrano {

using namespace driver;

namespace {

// The driver reads commands until a note without limit; a stream that loops without one
// would hang it. This many commands in one read can only be such a loop.
constexpr int kMostCommandsPerRead = 65536;

constexpr int kFirstNoteByte = 0x20;
constexpr int kEndCommand = 0x17;
constexpr int kDriverCommand = 0xF0;

// The track count of each game's own image, in the order of Game.
constexpr std::array<int, 4> kGameTrackCounts = {57, 71, 76, 102};

[[noreturn]] void Stuck(const char* format, int a, int b = 0) {
  char text[128];
  std::snprintf(text, sizeof text, format, a, b);
  throw Exception(text);
}

int NoteTicks(MusicChannel& channel, int lengthCode) {
  if (channel.flags & kTriplet) return kTripletTicks[static_cast<size_t>(lengthCode)];
  if ((channel.flags & kDotted) == 0) return kNormalTicks[static_cast<size_t>(lengthCode)];
  channel.flags &= ~kDotted;
  return kDottedTicks[static_cast<size_t>(lengthCode)];
}

int PitchIndex(const DriverState& state, const MusicChannel& channel, int pitchBits) {
  const int base = 12 * (channel.flags & kOctaveBits) + (channel.flags & kTwoOctaves ? 24 : 0);
  const int index = (base + pitchBits - 1 + state.trackKey + channel.key) & 0xFF;
  return index >= 96 ? kHighestPitch : index;
}

// The noise value of pitch bits p, kept in the packed period's high byte.
int NoisePacked(int pitchBits) { return (15 - ((pitchBits - 1) & 15)) << 8; }

void SetUpPitch(const DriverState& state, MusicChannel& channel, int channelIndex, int pitchBits,
                bool continuation) {
  Voice& voice = channel.voice;
  if (channelIndex == kNoiseChannel) {
    if (continuation) return;
    voice.packed = voice.target = NoisePacked(pitchBits);
    voice.pitch = voice.packed >> 8;
    return;
  }
  if (continuation && voice.bendRate == 0) return;
  const int index = PitchIndex(state, channel, pitchBits);
  const int from = continuation ? voice.packed : PackedPeriod(voice.pitch);
  voice.target = PackedPeriod(index);
  voice.bending = voice.bendRate != 0 && index != voice.pitch;
  voice.packed = voice.bending ? from : voice.target;
  voice.pitch = index;
}

void SetUpNote(DriverState& state, int c, int byte, int address) {
  MusicChannel& channel = state.music[static_cast<size_t>(c)];
  Voice& voice = channel.voice;
  const int ticks = NoteTicks(channel, byte >> 5);
  channel.duration = (channel.duration + ticks) & 0xFF;
  const int pitchBits = byte & 0x1F;
  NoteRead read{.frame = state.frame,
                .channel = c,
                .ticks = ticks,
                .address = address,
                .volume = voice.image & 0x0F,
                .tempo = 256 * state.tempo + state.tempoFraction};
  if (pitchBits == 0) {
    channel.keyOff = 0xFF;
    Release(voice, c);
    state.out.notes.push_back(read);
    return;
  }
  const bool continuation = channel.flags & kPreviousTied;
  channel.flags = (channel.flags & ~kPreviousTied) | (channel.flags & kTie ? kPreviousTied : 0);
  channel.keyOff =
      channel.flags & kTie ? 0xFF : std::max(1, channel.duration * channel.crispness / 256);
  SetUpPitch(state, channel, c, pitchBits, continuation);
  read.pitch = voice.pitch;
  read.continuation = continuation;
  state.out.notes.push_back(read);
  if (continuation) return;
  if (voice.definition != 0) {
    const std::array<int, 8> def = DefinitionBytes(state, voice.definition - 1);
    if ((def[4] & 0x80) || voice.newDefinition) voice.vibratoPhase = voice.quarter = 0;
  }
  voice.newDefinition = false;
  Attack(voice, c);
  if ((state.owned >> c & 1) == 0) state.lastHigh[static_cast<size_t>(c)] = -1;
}

void EndChannel(DriverState& state, int c) {
  state.music[static_cast<size_t>(c)].address = 0;
  state.out.channels[static_cast<size_t>(c)].ended = true;
  if ((state.owned >> c & 1) == 0) Silence(state, c);
}

// A counted loop (0E-11) or a second ending (12-15); returns where the stream goes on.
int LoopCommand(DriverState& state, MusicChannel& channel, int opcode, int at) {
  const int operand = ReadByte(state, at + 1);
  const int target = ReadAddress(state, at + 2);
  if (opcode <= 0x11) {
    int& counter = channel.loops[static_cast<size_t>(opcode - 0x0E)];
    counter = counter == 0 ? operand : counter - 1;
    return counter != 0 ? target : at + 4;
  }
  int& counter = channel.loops[static_cast<size_t>(opcode - 0x12)];
  if (counter != 1) return at + 4;
  counter = 0;
  channel.flags = (channel.flags & 0x97) | operand;
  return target;
}

// Executes the command at `at` and returns where the stream goes on.
int MusicCommand(DriverState& state, int c, int opcode, int at) {
  MusicChannel& channel = state.music[static_cast<size_t>(c)];
  Voice& voice = channel.voice;
  auto operand = [&](int i) { return ReadByte(state, at + i); };
  switch (opcode) {
    case 0x00: channel.flags ^= kTriplet; return at + 1;
    case 0x01: channel.flags ^= kTie; return at + 1;
    case 0x02: channel.flags |= kDotted; return at + 1;
    case 0x03: channel.flags ^= kTwoOctaves; return at + 1;
    case 0x04: channel.flags = (channel.flags & 0x97) | operand(1); return at + 2;
    case 0x05:
      state.tempo = operand(1);
      state.tempoFraction = operand(2);
      state.accumulator = 0;
      state.out.channels[static_cast<size_t>(c)].tempoSet = 256 * state.tempo + state.tempoFraction;
      return at + 3;
    case 0x06: channel.crispness = operand(1); return at + 2;
    case 0x07: voice.image = (voice.image & 0xC0) | operand(1) | 0x30; return at + 2;
    case 0x08: {
      const int definition = (operand(1) + 1) & 0xFF;
      if (definition != voice.definition) voice.newDefinition = true;
      voice.definition = definition;
      return at + 2;
    }
    case 0x09: channel.flags = (channel.flags & ~kOctaveBits) | operand(1); return at + 2;
    case 0x0A: state.trackKey = Signed8(operand(1)); return at + 2;
    case 0x0B: channel.key = Signed8(operand(1)); return at + 2;
    case 0x0C: voice.offset = operand(1); return at + 2;
    case 0x0D: voice.bendRate = operand(1) & 0x7F; return at + 2;
    case 0x16:
      state.out.channels[static_cast<size_t>(c)].jumpedBack = true;
      return ReadAddress(state, at + 1);
    case 0x18: voice.image = (voice.image & 0x0F) | operand(1) | 0x30; return at + 2;
    default: break;
  }
  if (opcode >= 0x0E && opcode <= 0x15) return LoopCommand(state, channel, opcode, at);
  Stuck("命令 %02X ($%04X) はドライバにない命令です", opcode, at);
}

// Reads commands up to the next note or rest (or the end) and sets it up.
void ReadMusic(DriverState& state, int c) {
  MusicChannel& channel = state.music[static_cast<size_t>(c)];
  for (int count = 0; count < kMostCommandsPerRead; ++count) {
    const int at = channel.address;
    const int byte = ReadByte(state, at);
    if (byte >= kFirstNoteByte) {
      channel.address = (at + 1) & 0xFFFF;
      SetUpNote(state, c, byte, at);
      return;
    }
    if (byte == kEndCommand) return EndChannel(state, c);
    channel.address = MusicCommand(state, c, byte, at) & 0xFFFF;
  }
  Stuck("音符のない繰り返し($%04X)から抜けられません", channel.address);
}

void PlayMusicChannel(DriverState& state, int c) {
  MusicChannel& channel = state.music[static_cast<size_t>(c)];
  if (channel.address == 0) return;
  if (channel.duration != 0) {
    const bool write = (state.owned >> c & 1) == 0;
    StepVoice(state, channel.voice, c, write, true, channel.keyOff);
    if (c != kNoiseChannel)
      state.out.channels[static_cast<size_t>(c)].period =
          UnpackPeriod(channel.voice.packed & 0xFFFF);
    const int keyOff = channel.keyOff - state.ticks;
    channel.keyOff = keyOff & 0xFF;
    if (keyOff <= 0) Release(channel.voice, c);
    const int duration = channel.duration - state.ticks;
    channel.duration = duration & 0xFF;
    if (duration > 0) return;
  }
  ReadMusic(state, c);
}

void StepFade(Fade& fade) {
  if (!fade.active || !fade.moving) return;
  fade.level16 += fade.rate;
  if (fade.level16 < 255 * 16) return;
  fade.level16 = 255 * 16;
  fade.moving = false;
}

// F5 turns the fade off with a rate of 0, F6 only with a parameter of 0: F6 80 fades "in"
// at rate 0, which holds the cap at the level reached.
void StartFade(DriverState& state, int rate, bool in, bool off) {
  Fade& fade = state.fade;
  if (off) {
    fade = Fade{};
    return;
  }
  if (fade.level16 >> 4 == 255) fade.level16 = 0;
  fade.active = fade.moving = true;
  fade.rate = rate;
  fade.in = in;
}

void SilenceMusicChannels(DriverState& state) {
  for (int c = 0; c < kDriverChannels; ++c)
    if ((state.owned >> c & 1) == 0) Silence(state, c);
}

void StopMusic(DriverState& state) {
  for (MusicChannel& channel : state.music) channel.address = 0;
  SilenceMusicChannels(state);
}

void DriverCommand(DriverState& state, int command, int parameter) {
  switch (command & 7) {
    case 0:
      StopEffect(state, true);
      StopMusic(state);
      return;
    case 1: StopEffect(state, true); return;
    case 2: StopMusic(state); return;
    case 3:
      state.paused = true;
      SilenceMusicChannels(state);
      return;
    case 4: state.paused = false; return;
    case 5: StartFade(state, parameter & 0x7F, true, (parameter & 0x7F) == 0); return;
    case 6: StartFade(state, parameter & 0x7F, parameter & 0x80, parameter == 0); return;
    case 7: state.effect.shift = parameter & 0xFF; return;
  }
}

void StartMusic(DriverState& state, int address) {
  state.tempo = 0x01;
  state.tempoFraction = 0x99;
  state.accumulator = 0;
  state.trackKey = 0;
  state.paused = false;
  state.fade = Fade{};
  for (int c = 0; c < kDriverChannels; ++c) {
    MusicChannel& channel = state.music[static_cast<size_t>(c)];
    channel = MusicChannel{};
    channel.address = ReadAddress(state, address + 1 + 2 * c);
    if (state.owned >> c & 1) continue;
    Silence(state, c);
    state.lastHigh[static_cast<size_t>(c)] = -1;
  }
  Write(state, 0x4001, 0x08);
  Write(state, 0x4005, 0x08);
  Write(state, kApuStatusRegister, 0x0F);
}

// A fresh record each frame, so that no field can carry over from the last one; its lists
// keep their room, which saves an allocation a frame.
void OpenFrame(DriverState& state) {
  RegisterWrites writes = std::move(state.out.writes);
  std::vector<NoteRead> notes = std::move(state.out.notes);
  writes.clear();
  notes.clear();
  state.out = DriverFrame{};
  state.out.frame = state.frame;
  state.out.writes = std::move(writes);
  state.out.notes = std::move(notes);
}

void CloseFrame(DriverState& state) {
  for (int c = 0; c < kDriverChannels; ++c)
    state.out.channels[static_cast<size_t>(c)].position =
        state.music[static_cast<size_t>(c)].address;
  state.out.effectPlaying = state.effect.playing;
}

}  // namespace

DriverModel::DriverModel(ConstByteSpan image, Game game) : state_(std::make_unique<DriverState>()) {
  state_->image.assign(image.begin(), image.end());
  state_->game = game;
  if (image.size() > static_cast<size_t>(kModDefAddressOffset) + 1)
    state_->definitionTable = ModDefTableAddress(image);
}

DriverModel::~DriverModel() = default;

const DriverState& StateOf(const DriverModel& model) { return *model.state_; }

DriverFrame DriverModel::Start(int sound, int parameter) {
  DriverState& state = *state_;
  OpenFrame(state);
  sound &= 0xFF;
  if (sound >= kDriverCommand) {
    DriverCommand(state, sound, parameter);
  } else {
    const int count = ReadTrackCount(state.image);
    const int address = count == 0 ? 0 : ReadTrackAddress(state.image, sound % count);
    if (address != 0) {
      if (ReadByte(state, address) == 0)
        StartMusic(state, address);
      else
        StartEffect(state, address);
    }
  }
  CloseFrame(state);
  return state.out;
}

DriverFrame DriverModel::Play() { return Advance(); }

const DriverFrame& DriverModel::Advance() {
  DriverState& state = *state_;
  ++state.frame;
  OpenFrame(state);
  RunEffectStream(state);
  state.accumulator += state.tempoFraction;
  state.ticks = (state.tempo + (state.accumulator > 0xFF ? 1 : 0)) & 0xFF;
  state.accumulator &= 0xFF;
  state.out.ticks = state.ticks;
  for (int c = 0; c < kDriverChannels; ++c) {
    if (state.owned >> c & 1) PlayEffectChannel(state, c);
    if (!state.paused) PlayMusicChannel(state, c);
  }
  state.effect.newStepChannels = 0;
  state.effect.keyOffNow = false;
  StepFade(state.fade);
  CloseFrame(state);
  return state.out;
}

std::vector<DriverFrame> RunSound(ConstByteSpan image, Game game, int sound, int lastFrame) {
  DriverModel model(image, game);
  std::vector<DriverFrame> frames;
  frames.reserve(static_cast<size_t>(std::max(lastFrame, 0)) + 1);
  frames.push_back(model.Start(sound));
  for (int frame = 1; frame <= lastFrame; ++frame) frames.push_back(model.Play());
  return frames;
}

std::optional<Game> GameOfImage(ConstByteSpan image) {
  if (image.size() <= static_cast<size_t>(kTrackCountOffset)) return std::nullopt;
  const int count = ReadTrackCount(image);
  for (size_t g = 0; g < kGameTrackCounts.size(); ++g)
    if (kGameTrackCounts[g] == count) return static_cast<Game>(g);
  return std::nullopt;
}

Game GameToPlay(ConstByteSpan image, GameChoice chosen) {
  if (chosen) return *chosen;
  return GameOfImage(image).value_or(Game::Rockman3);
}

bool GameOfNumber(int number, Game& game) {
  if (number < 3 || number > 6) return false;
  game = static_cast<Game>(number - 3);
  return true;
}

}  // namespace veltrano
