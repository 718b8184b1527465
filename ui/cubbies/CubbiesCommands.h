#pragma once
// The main window's commands of cubbies, owners and leases: the base data,
// adding cubbies and owners, renting to an owner picked first, the cubby
// and owner views, the expiry reminder and the lease query.

class MainCommandTable;

void RegisterCubbiesCommands(MainCommandTable &table);
