#pragma once
// The main window's commands of members and messages: new cards, top-ups,
// redemptions, the member manager and the top-up records; the member
// workbook's import and template; text messages to owners and members, the
// mass e-mail, the workbooks to owners and the QQ contact list.

class MainCommandTable;

void RegisterMembersCommands(MainCommandTable &table);
