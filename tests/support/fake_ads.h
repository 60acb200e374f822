/*
 * Plays the ad services for a test and records what the game asks of them. Both fakes append to
 * one AdCalls owned by the test, so the order of calls across the two services can be checked as
 * well as their number. No call triggers an answer: the test calls the stored listener itself, and
 * sets the ready flags to decide what the game sees as available.
 */
#pragma once
// Ad services driven by the test: every call is written to a shared call log, loads and shows
// answer only when the test says so.
#include "game/services/ad_providers.h"

#include <string>
#include <vector>

namespace test_support {

struct AdCalls {
    std::vector<std::string> log;  // "video.Load video", "inter.ShowInterstitial", ...
    // Compares whole entries, placement included: "video.Load" does not count "video.Load video".
    int count(const std::string& call) const {
        int n = 0;
        for (auto& c : log) n += c == call;
        return n;
    }
};

class FakeVideoAds final : public game::VideoAdProvider {
public:
    explicit FakeVideoAds(AdCalls& calls) : calls_(calls) {}
    void Initialize(const std::string& appId, bool, game::VideoAdListener* l) override {
        listener = l;
        calls_.log.push_back("video.Initialize " + appId);
    }
    void Load(const std::string& placement, game::VideoAdListener* l) override {
        // The latest listener passed in replaces the earlier one.
        listener = l;
        calls_.log.push_back("video.Load " + placement);
    }
    void Show(const std::string& placement, game::VideoAdListener* l) override {
        listener = l;
        calls_.log.push_back("video.Show " + placement);
    }
    void Tick(float) override {}
    game::VideoAdListener* listener = nullptr;

private:
    AdCalls& calls_;
};

class FakeInterstitialAds final : public game::InterstitialProvider {
public:
    explicit FakeInterstitialAds(AdCalls& calls) : calls_(calls) {}
    void CacheInterstitial() override { calls_.log.push_back("inter.CacheInterstitial"); }
    bool HasInterstitial() override { return interstitialReady; }
    void ShowInterstitial() override {
        calls_.log.push_back("inter.ShowInterstitial");
        // Showing uses up the ready ad unless refill is set.
        interstitialReady = refill;
    }
    void CacheRewardedVideo() override { calls_.log.push_back("inter.CacheRewardedVideo"); }
    bool HasRewardedVideo() override { return rewardedReady; }
    void ShowRewardedVideo() override {
        calls_.log.push_back("inter.ShowRewardedVideo");
        rewardedReady = false;
    }
    void Subscribe(game::InterstitialListener* l) override { listener = l; }
    void Unsubscribe(game::InterstitialListener* l) override {
        // A listener that has already been replaced cannot remove its successor.
        if (listener == l) listener = nullptr;
    }
    void Tick(float) override {}

    bool interstitialReady = false;
    bool refill = false;  // another interstitial is ready after each one shown
    bool rewardedReady = false;
    game::InterstitialListener* listener = nullptr;

private:
    // Held by reference, so the log must outlive the fake.
    AdCalls& calls_;
};

} // namespace test_support
