#pragma once

#include <string>

// Told when a catalogue item has been unlocked in the game; the item's owned flag is already stored.
class TZShopDelegate {
public:
    virtual void onLockItemLocalPurchased(const std::string& id) { (void)id; }

protected:
    virtual ~TZShopDelegate() = default;
};
