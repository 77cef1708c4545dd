// Files in and out of the page: everything is read here and given back as a download;
// nothing leaves the machine.
import { unzipSync, zipSync } from 'fflate';

export function download(name, bytes, type = 'application/octet-stream') {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  a.style.display = 'none';
  document.body.append(a);
  a.click();
  a.remove();
  // The browser has taken the bytes by the time the click's download starts.
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

export async function readFile(file) {
  return new Uint8Array(await file.arrayBuffer());
}

// {name: bytes} as a ZIP, stored uncompressed: text files of a few kilobytes gain little.
export function zipFiles(files) {
  const entries = {};
  for (const [name, bytes] of Object.entries(files)) entries[name] = [bytes, { level: 0 }];
  return zipSync(entries);
}

const isZip = (name) => /\.zip$/i.test(name);

// Files chosen or dropped for a build, as {path: bytes}: a ZIP's entries, a folder's files
// by their path inside it, or loose files by their names. An entry's name without the ZIP's
// UTF-8 mark is read by decodeName: Windows writes its names in the system's code page,
// CP932 on a Japanese system.
export async function collectBuildFiles(files, decodeName) {
  const out = {};
  for (const f of files) {
    const path = f.relativePath || f.webkitRelativePath || f.name;
    const bytes = await readFile(f);
    if (isZip(f.name)) {
      for (const [entry, data] of Object.entries(unzipSync(bytes, { filenameDecoder: decodeName }))) {
        if (!entry.endsWith('/')) out[entry] = data;
      }
    } else {
      out[path] = bytes;
    }
  }
  return out;
}

// The files of a dropped folder, recursively, each with its path under the drop.
export async function filesOfDrop(dataTransfer) {
  const items = [...(dataTransfer.items || [])];
  const entries = items.map((i) => (i.webkitGetAsEntry ? i.webkitGetAsEntry() : null));
  if (!entries.some((e) => e && e.isDirectory)) return [...dataTransfer.files];
  const out = [];
  const walk = async (entry, prefix) => {
    if (entry.isFile) {
      const file = await new Promise((ok, fail) => entry.file(ok, fail));
      file.relativePath = prefix + entry.name;
      out.push(file);
    } else if (entry.isDirectory) {
      const reader = entry.createReader();
      for (;;) {
        const batch = await new Promise((ok, fail) => reader.readEntries(ok, fail));
        if (!batch.length) break;
        for (const e of batch) await walk(e, prefix + entry.name + '/');
      }
    }
  };
  for (const e of entries) if (e) await walk(e, '');
  return out;
}

// The list files among paths: named as the export names them.
export function listFilesOf(paths) {
  return paths.filter((p) => /_TrackList\.txt$/i.test(p)).sort();
}

// The files seen from the list file's folder, named as the list names them there.
export function filesBesideList(files, listPath) {
  const slash = listPath.lastIndexOf('/');
  const dir = slash < 0 ? '' : listPath.slice(0, slash + 1);
  const out = {};
  for (const [path, bytes] of Object.entries(files)) {
    if (path.startsWith(dir)) out[path.slice(dir.length)] = bytes;
  }
  return { files: out, listName: listPath.slice(dir.length) };
}

export const baseName = (name) => name.replace(/^.*[\\/]/, '').replace(/\.[^.]*$/, '');
