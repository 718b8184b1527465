#pragma once
// The main window's commands for goods, their stock and prices: adding goods
// for an owner, quick and batch stock-in and withdrawal, the label list, the
// stock movement records, stock-taking with its records and statistics, the
// member price levels and an owner's goods.

class MainCommandTable;

void RegisterGoodsCommands(MainCommandTable &table);
