// Takes the lock file named by its argument as another installation would,
// prints "locked" and keeps the lock until its standard input ends.
#include <QLockFile>
#include <QString>

#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    QLockFile lock(QString::fromLocal8Bit(argv[1]));
    lock.setStaleLockTime(1800000);
    if (!lock.tryLock(5000))
        return 1;
    std::cout << "locked" << std::endl;
    std::string line;
    std::getline(std::cin, line);
    lock.unlock();
    return 0;
}
