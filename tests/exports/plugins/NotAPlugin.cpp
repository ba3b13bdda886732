// A shared library without plug-in metadata.
extern "C" int kelmNotAPlugin()
{
    return 1;
}
