#pragma once
// The main window's commands of the money: the shift handover, the
// settlement of an owner picked first ("格主结算") and the settlement
// records; the return records, the shift records and the bookkeeping
// journal; sales management and the sales per shop assistant.

class MainCommandTable;

void RegisterSettlementCommands(MainCommandTable &table);
