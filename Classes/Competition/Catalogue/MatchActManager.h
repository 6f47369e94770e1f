#pragma once

#include "AppFramework/SingleTon.h"

#include <string>
#include <vector>

class MatchAct;

// The act catalogue over "configs/act_config.csv", the per-act unlock flags in the stored settings (a bool
// under the act id as decimal text; start-up clears them, so unlocks last one run) and the acts chosen for
// the live show.
class MatchActManager : public SingleTon<MatchActManager> {
public:
    static constexpr const char* kConfigFile = "configs/act_config.csv";

    // The one catalogue, created on first use (which reads the table) and kept for the process.
    static MatchActManager* getInstance();

    // (Re)reads the table. The acts read before stay allocated, as pages may still hold them.
    void loadConfig();
    // All acts in table order.
    std::vector<MatchAct*> getConfigDatas() const { return _acts; }

    static std::string getColorFile(int colour);
    static std::string getActImageFile(int icon);
    // 1 the coin badge, 2 the video badge, other kinds none ("").
    static std::string getLockFile(int lockKind);

    bool isPurchase(const MatchAct* act) const;
    void purchase(const MatchAct* act);
    // Stores false under every act's key, flushing after each.
    void unPurchaseAllAct();

    void saveSelectLiveActs(const std::vector<MatchAct*>& acts) { _liveActs = acts; }
    std::vector<MatchAct*> getSelectLiveActs() const { return _liveActs; }
    // Forgets the chosen acts; the catalogue and the unlock flags stay.
    void resetData() { _liveActs.clear(); }

    static std::string keyOf(const MatchAct* act);

private:
    MatchActManager();

    std::vector<MatchAct*> _acts;
    std::vector<MatchAct*> _retired; // the acts of earlier reads, never released
    std::vector<MatchAct*> _liveActs;
};
