#pragma once

// The coin balance, stored under "KEY_COIN". Every accepted change is stored and flushed first and then
// announced with the notification "coin_noti". A stored balance below 0 (a damaged store) reads as 0.
//
// Coins on their way to the counter (its 2 s flight) are stored at once as owed ("key_coin_owed"), in the
// same commit as the mark of what paid them; settling moves them onto the balance in one commit, and a start
// that finds coins still owed (a kill during the flight) adds them then.
class Coin {
public:
    static Coin* getInstance();
    virtual ~Coin();

    int getCoin();
    // Stores the value as it is; only updateCoin calls it.
    void setCoin(int value);
    // Adds a signed amount (prices are negative). A result below 0, or beyond the 32-bit range, is
    // refused: false, and nothing is stored or posted.
    bool updateCoin(int amount);

    // Coins promised but not yet on the balance.
    int getOwed();
    void addOwed(int amount);
    // Takes the amount off what is owed and adds it to the balance, in one commit.
    bool settleOwed(int amount);
    // Pays what an earlier run still owed; true when something was paid.
    bool payOwedFromEarlierRun();

private:
    Coin() = default;
    void setOwed(int value);
    static Coin* s_pInstance;
};
