/*
 * Plays a clip by holding its own clock against the decoder's queue. Prepare starts the worker,
 * Update moves the clock through Advance, and Advance shows the newest frame that has come due.
 * Failures surface there too, since the worker only leaves a state behind for the main thread to
 * poll.
 */
#include "engine/video/VideoPlayer.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {
constexpr const char* kTag = "VideoPlayer";
}

VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::EnableAudioTrack(int /*track*/, bool enabled) { m_AudioTrackEnabled = enabled; }

void VideoPlayer::Prepare() {
  m_FailureLogged = false;
  m_Time = 0;
  if (m_Url.empty() || m_Url.find("://") != std::string::npos) {
    Debug::LogError(kTag, "not a local video file: \"" + m_Url + "\"");
    m_FailureLogged = true;
    m_Decoder.reset();
    return;
  }
  if (!m_Decoder) m_Decoder = std::make_unique<VideoDecoder>();
  m_Decoder->Start(m_Url, m_Looping);
}

bool VideoPlayer::isPrepared() const { return m_Decoder && m_Decoder->state() == VideoDecoder::State::Ready; }

void VideoPlayer::Play() {
  if (!m_Decoder) Prepare();
  if (!m_Decoder) return;
  m_Playing = true;
}

void VideoPlayer::Stop() {
  m_Playing = false;
  m_Time = 0;
  if (m_Decoder) m_Decoder->Stop();
  m_Decoder.reset();
}

double VideoPlayer::length() const { return m_Decoder && isPrepared() ? m_Decoder->length() : 0.0; }
int VideoPlayer::width() const { return isPrepared() ? m_Decoder->width() : 0; }
int VideoPlayer::height() const { return isPrepared() ? m_Decoder->height() : 0; }

void VideoPlayer::Awake() {
  if (m_PlayOnAwake && !m_Url.empty()) Play();
}

void VideoPlayer::CheckFailure() {
  if (!m_Decoder || m_Decoder->state() != VideoDecoder::State::Failed) return;
  if (!m_FailureLogged) {
    Debug::LogError(kTag, m_Decoder->error());
    m_FailureLogged = true;
  }
  m_Playing = false;
}

void VideoPlayer::Advance(double seconds) {
  CheckFailure();
  if (!m_Playing || !m_Decoder || !isPrepared()) return;
  // The clock runs only once a picture is ready, so slow opening skips nothing. At 25 frames a
  // second, a step from 0 to 0.1 takes the frames at 0, 0.04 and 0.08 and shows the last.
  m_Time += seconds;
  bool got = false;
  while (m_Decoder->PopFrameDue(m_Time, m_Frame)) got = true;  // late frames are dropped
  if (got) {
    const int w = m_Decoder->width(), h = m_Decoder->height();
    if (!m_Texture || m_Texture->width() != w || m_Texture->height() != h) m_Texture = std::make_shared<Texture2D>(w, h);
    m_Texture->SwapPixels(m_Frame.rgba);
    ++m_FramesShown;
  }
  // The worker sets finished after queueing its last frame, so finished is asked first: an empty
  // queue seen after it is final.
  if (m_Decoder->finished() && m_Decoder->NextFrameTime() < 0) m_Playing = false;
}

void VideoPlayer::Update() { Advance(engine().time().unscaledDeltaTime()); }

void VideoPlayer::OnDestroy() {
  if (m_Decoder) m_Decoder->Stop();
}

}  // namespace engine
