#include "import/work_file.h"

#include <cstdio>

#include "platform/folders.h"

namespace vx::import {

std::string workFilePath()
{
    return platform::joinPath(platform::workFolder(), kWorkFileName);
}

std::string workFileLeftPath()
{
    return platform::joinPath(platform::workFolder(), kWorkFileLeftName);
}

std::string workFileRightPath()
{
    return platform::joinPath(platform::workFolder(), kWorkFileRightName);
}

void KillTempFile(const std::string& path)
{
    if (!path.empty())
        std::remove(path.c_str());
}

void prepareWorkFiles(CommonSettings& c)
{
    const std::string folder = platform::workFolder();
    for (const char* name : {kWorkFileName, kWorkFileLeftName, kWorkFileRightName, "test.bmp", "span.vx"})
        KillTempFile(platform::joinPath(folder, name));
    c.WorkFile = workFilePath();
    c.WorkFileLeft = workFileLeftPath();
    c.WorkFileRight = workFileRightPath();
}

} // namespace vx::import
