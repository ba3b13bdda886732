#pragma once

// Registers the template database resource (":/Library/DB/build/Common.db").
// The program that makes the template at build time links its own empty
// version of this function.
void initDatabaseTemplateResource();
