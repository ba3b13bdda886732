#pragma once

// The waits of the SSH update jobs, in milliseconds. The defaults are the
// program's; tests shorten the long ones.
struct FirmwareTimeouts
{
    int toolStartMs = 30000;         // plink or psftp to start
    int loginPromptMs = 3000;        // root shell prompt after login
    int verifyConnectionMs = 180000; // "cd /tmp"
    int removeOldMs = 30000;         // removal of an old package
    int uploadMs = 30000;            // one psftp run
    int extractMs = 180000;          // tar
    int syncMs = 180000;             // rm, cd, sync
    int updateScriptMs = 300000;     // update.bash
    int cleanupCdMs = 10000;
    int cleanupRemoveMs = 30000;
    int listenerMs = 10000;          // each listener restart
    int logoutMs = 10000;            // "exit" until "logout"
};
