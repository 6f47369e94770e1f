#pragma once

// The player's fans ("KEY_FANS", default 188) and won competitions ("KEY_WIN_GAME", default 18) in the
// stored settings.
class Fans {
public:
    // The one instance, created on first use and never freed.
    static Fans* getInstance();
    virtual ~Fans() = default;

    int getFans() const;
    int getWinGame() const;
    // Store the value and flush.
    void setFans(int fans);
    void setWinGame(int wins);
    // Adds fans and wins; refused (false, nothing stored) when the fan total would fall below 0, when the
    // win increment is negative, or when either total would leave the 32-bit range.
    bool updateFans(int fans, int wins);

    static constexpr const char* kFansKey = "KEY_FANS";
    static constexpr const char* kWinGameKey = "KEY_WIN_GAME";
    static constexpr int kDefaultFans = 188;
    static constexpr int kDefaultWinGame = 18;

private:
    Fans() = default;
};
