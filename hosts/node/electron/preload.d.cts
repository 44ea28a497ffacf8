// Types for @vornic/speech-recognition/electron/preload.

/** What is used of Electron's contextBridge. */
interface ContextBridgeLike {
  exposeInMainWorld(key: string, api: unknown): void;
  executeInMainWorld?(script: { func: (...args: any[]) => unknown; args?: unknown[] }): unknown;
}

/** What is used of Electron's ipcRenderer. */
interface IpcRendererLike {
  send(channel: string, ...args: unknown[]): void;
  on(channel: string, listener: (event: unknown, ...args: any[]) => void): unknown;
}

/**
 * Exposes the plain-data channel under `key` (default "vornicSpeech") and, where
 * contextBridge.executeInMainWorld exists, defines SpeechRecognition in the
 * page's world: then it returns true; false means the page loads
 * electron/page.cjs itself.
 */
declare function exposeSpeechRecognition(
  electron: { contextBridge: ContextBridgeLike; ipcRenderer: IpcRendererLike },
  options?: { channel?: string; key?: string },
): boolean;

declare const defaultChannel: string;
declare const defaultKey: string;

export { exposeSpeechRecognition, defaultChannel, defaultKey, ContextBridgeLike, IpcRendererLike };
