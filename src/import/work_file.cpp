/*
 * Names the three work files, clears their folder before a read and probes the loaded data set's
 * file afterwards. The paths are rebuilt from the work folder on each call rather than cached
 * here, so they follow a folder that has been remade.
 */
#include "import/work_file.h"

#include <cstdio>
#include <memory>

#include "pipeline/trace_frames.h"
#include "platform/folders.h"

namespace vx::import {

std::string workFilePath()
{
    return platform::workPath(kWorkFileName);
}

std::string workFileLeftPath()
{
    return platform::workPath(kWorkFileLeftName);
}

std::string workFileRightPath()
{
    return platform::workPath(kWorkFileRightName);
}

void KillTempFile(const std::string& path)
{
    if (path.empty())
        return;
    std::remove(path.c_str());
    // Runs even when remove found no file or failed.
    noteWorkFileReplaced();
}

bool prepareWorkFiles(CommonSettings& c)
{
    // Must come before the folder test, so that a vanished folder is not taken for a usable one.
    platform::forgetWorkFolderIfGone();
    if (platform::workFolder().empty()) {
        // Without a private folder there is nowhere a work file may go: the
        // bare names would land on the user's own files in the current folder.
        c.WorkFile.clear();
        c.WorkFileLeft.clear();
        c.WorkFileRight.clear();
        return false;
    }
    for (const char* name : {kWorkFileName, kWorkFileLeftName, kWorkFileRightName, "test.bmp", "span.vx"})
        KillTempFile(platform::workPath(name));
    c.WorkFile = workFilePath();
    c.WorkFileLeft = workFileLeftPath();
    c.WorkFileRight = workFileRightPath();
    return true;
}

bool checkWorkFile()
{
    const CommonSettings& c = common();
    if (c.TraceFile.empty())
        return true;
    const std::shared_ptr<const TraceFileReader> file = passTraceFile(c.TraceFile, c.WorkFileSize);
    float first = 0.0f;
    // FirstTracePos counts from 1, so zero or less falls back to 1; a null reader also gives
    // false.
    return file && file->read(c.FirstTracePos > 0 ? c.FirstTracePos : 1, &first, 1);
}

} // namespace vx::import
