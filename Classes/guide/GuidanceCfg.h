#pragma once

#include <string>

class CSVParse;

// One row of "configs/guidance_cfg.csv": a dialogue box with a text, or a hand on a node to tap.
class GuidanceCfg {
public:
    static constexpr int kEventClick = 0;
    static constexpr int kEventConversation = 1;

    GuidanceCfg() = default;
    virtual ~GuidanceCfg() = default;

    // Reads "steps", "guidance_event" ("click" or a dialogue), "target_node_name" and the text of "desc_id".
    void initFromCSV(CSVParse* parser, int row);

    virtual int getStep() const { return _step; }
    virtual int getEvent() const { return _event; }
    virtual std::string getTargetNodeName() const { return _targetNodeName; }
    virtual float getDelayTime() const { return _delayTime; }
    virtual std::string getDescrition() const { return _description; }

private:
    int _step = 0;
    int _event = kEventConversation;
    std::string _targetNodeName;
    float _delayTime = 0.0f;
    std::string _description;
};
