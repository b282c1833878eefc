// VideoPlayer: a component that plays a video file into a texture.
//
// Set url (a local file path), call Prepare, wait until isPrepared, then Play. Decoding runs on
// the VideoDecoder's worker thread; each Update (main thread, unscaled time) takes the newest
// frame that is due and swaps it into texture() — no copy, the buffer goes back to the worker.
// Audio tracks are never decoded (EnableAudioTrack only records the wish). Looping restarts at
// the end without a gap. A file that can not be opened or decoded is logged once with the
// VideoPlayer tag and the player stays unprepared. Addresses with a scheme ("http://...") are
// refused: downloads go through the HTTP helper, the player only reads files.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/video/VideoDecoder.h"

namespace engine {

class Texture2D;

class VideoPlayer : public Component {
 public:
  ~VideoPlayer() override;

  const std::string& url() const { return m_Url; }
  void url(const std::string& path) { m_Url = path; }
  bool isLooping() const { return m_Looping; }
  void isLooping(bool v) { m_Looping = v; }
  bool playOnAwake() const { return m_PlayOnAwake; }
  void playOnAwake(bool v) { m_PlayOnAwake = v; }
  void EnableAudioTrack(int track, bool enabled);
  bool audioTrackEnabled() const { return m_AudioTrackEnabled; }

  /// Starts opening and decoding url; isPrepared turns true once the first picture is decoded.
  void Prepare();
  bool isPrepared() const;
  /// Plays from the current position (prepares first when needed).
  void Play();
  /// Stops, forgets the decoder and rewinds; texture() keeps the last picture.
  void Stop();
  bool isPlaying() const { return m_Playing; }
  /// Seconds of one pass through the clip (0 until prepared).
  double length() const;
  /// Seconds played since Play, across loops.
  double time() const { return m_Time; }
  /// Picture size (0 until prepared).
  int width() const;
  int height() const;
  /// The texture the frames go to (made when the first frame arrives; null before).
  std::shared_ptr<Texture2D> texture() const { return m_Texture; }
  /// Frames shown so far.
  int64_t framesShown() const { return m_FramesShown; }
  const VideoDecoder* decoder() const { return m_Decoder.get(); }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  /// Takes due frames as Update does, for a given elapsed time (benchmarks and tests).
  void Advance(double seconds);

 private:
  void CheckFailure();

  std::string m_Url;
  bool m_Looping = false;
  bool m_PlayOnAwake = false;
  bool m_AudioTrackEnabled = true;
  bool m_Playing = false;
  bool m_FailureLogged = false;
  double m_Time = 0;
  int64_t m_FramesShown = 0;
  std::unique_ptr<VideoDecoder> m_Decoder;
  VideoFrame m_Frame;
  std::shared_ptr<Texture2D> m_Texture;
};

}  // namespace engine
