#pragma once

// The coin balance, stored under "KEY_COIN". Every accepted change is stored and flushed first and then
// announced with the notification "coin_noti".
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

private:
    Coin() = default;
    static Coin* s_pInstance;
};
