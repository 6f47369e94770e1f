#pragma once

#include "engine/base/Ref.h"

#include <map>
#include <string>

class CSVParse;

// One data row of a configuration table: column name -> cell text, plus an owned flag kept in the stored
// settings under a key that each kind of row names for itself.
class CSVData : public engine::Ref {
public:
    CSVData(CSVParse* table, int row);
    ~CSVData() override;

    // Stored-settings key of this row's owned flag.
    virtual std::string getKey() = 0;
    // Reads the header from the start column until its first empty cell, and this row's cells under it.
    virtual void initData(CSVParse* table, int row);
    // "" when the row has no such column.
    virtual std::string getData(const std::string& name) const;
    virtual bool isContainData(const std::string& name) const;
    virtual void insertData(const std::string& name, const std::string& value);
    virtual std::map<std::string, std::string> getCSVRowData() const;
    virtual void setCSVRowData(const std::map<std::string, std::string>& rowData);
    virtual void purchase();
    virtual void unPurchase();
    virtual bool isPurchase();
    virtual int getTypeRow() const { return _typeRow; }
    virtual void setTypeRow(int row) { _typeRow = row; }
    virtual int getStartCols() const { return _startCols; }
    virtual void setStartCols(int col) { _startCols = col; }

protected:
    std::map<std::string, std::string> _rowData;
    int _typeRow = 0;
    int _startCols = 0;
};
