#pragma once
// The two ad services the game talks to. Both answer through callbacks on the main thread, in a
// later frame than the call that caused them, as the platform's ad services do; nothing here
// blocks the game.
#include <string>

namespace game {

enum class ShowCompletionState { Completed, Skipped, Unknown };
const char* ToString(ShowCompletionState state);

// A video-ad service: placements addressed by name, explicit initialise / load / show.
class VideoAdListener {
public:
    virtual ~VideoAdListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(const std::string& error, const std::string& message) = 0;
    virtual void OnVideoAdLoaded(const std::string& placement) = 0;
    virtual void OnVideoAdFailedToLoad(const std::string& placement, const std::string& error, const std::string& message) = 0;
    virtual void OnVideoAdShowFailure(const std::string& placement, const std::string& error, const std::string& message) = 0;
    virtual void OnVideoAdShowStart(const std::string& placement) = 0;
    virtual void OnVideoAdShowClick(const std::string& placement) = 0;
    virtual void OnVideoAdShowComplete(const std::string& placement, ShowCompletionState state) = 0;
};

class VideoAdProvider {
public:
    virtual ~VideoAdProvider() = default;
    virtual void Initialize(const std::string& appId, bool testMode, VideoAdListener* listener) = 0;
    virtual void Load(const std::string& placement, VideoAdListener* listener) = 0;
    virtual void Show(const std::string& placement, VideoAdListener* listener) = 0;
    // One frame of real time; callbacks due are delivered from here.
    virtual void Tick(float realSeconds) = 0;
};

// An interstitial-ad service at its default location: cache / has / show, and notifications.
// It starts by itself from its own settings and tells its subscribers when it is ready.
class InterstitialListener {
public:
    virtual ~InterstitialListener() = default;
    virtual void didInitialize() = 0;
    virtual void didDismissInterstitial() = 0;
    virtual void didDismissRewardedVideo() = 0;
    virtual void didCompleteRewardedVideo(int amount) = 0;
};

class InterstitialProvider {
public:
    virtual ~InterstitialProvider() = default;
    virtual void CacheInterstitial() = 0;
    virtual bool HasInterstitial() = 0;
    virtual void ShowInterstitial() = 0;
    virtual void CacheRewardedVideo() = 0;
    virtual bool HasRewardedVideo() = 0;
    virtual void ShowRewardedVideo() = 0;
    virtual void Subscribe(InterstitialListener* listener) = 0;
    virtual void Unsubscribe(InterstitialListener* listener) = 0;
    virtual void Tick(float realSeconds) = 0;
};

} // namespace game
